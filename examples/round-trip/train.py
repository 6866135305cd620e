# A small recognizer (convolutions and CTC) trained on data.tcs for a few minutes on a CPU; then
# its reading of every sample, with its mean confidence as the score, into predictions.jsonl.
import json
import sys

import torch
from torch.utils.data import DataLoader
import quorlin
from quorlin.torch import TcsDataset, collate_images

torch.manual_seed(0)
torch.set_num_threads(4)
data = TcsDataset("data.tcs")
alphabet = sorted({c for s in quorlin.open("data.tcs") for c in s.label})
index = {c: k + 1 for k, c in enumerate(alphabet)}           # 0 is CTC's blank

model = torch.nn.Sequential(
    torch.nn.Conv2d(1, 32, 3, padding=1), torch.nn.ReLU(), torch.nn.MaxPool2d(2),
    torch.nn.Conv2d(32, 64, 3, padding=1), torch.nn.ReLU(), torch.nn.MaxPool2d(2),
    torch.nn.Conv2d(64, 128, (8, 3), padding=(0, 1)), torch.nn.ReLU(),
    torch.nn.Conv2d(128, len(alphabet) + 1, 1))

def logits(images):                                           # batch x time x classes
    return model(images.float() / 255).squeeze(2).permute(0, 2, 1)

loader = DataLoader(data, batch_size=32, shuffle=True, collate_fn=collate_images(height=32))
optimizer = torch.optim.Adam(model.parameters(), lr=1e-3)
scheduler = torch.optim.lr_scheduler.StepLR(optimizer, step_size=6, gamma=0.3)
ctc = torch.nn.CTCLoss(zero_infinity=True)
for epoch in range(15):
    for images, widths, labels in loader:
        out = logits(images).log_softmax(2)
        targets = torch.tensor([index[c] for l in labels for c in l])
        loss = ctc(out.permute(1, 0, 2), targets, (widths // 4).clamp(min=1), torch.tensor([len(l) for l in labels]))
        optimizer.zero_grad(); loss.backward(); optimizer.step()
    scheduler.step()
    print(f"epoch {epoch + 1}: loss {loss.item():.3f}", file=sys.stderr)

with torch.no_grad(), open("predictions.jsonl", "w") as out:
    f = quorlin.open("data.tcs")
    for start in range(0, len(f), 64):
        samples = f[start:start + 64]
        images, widths, _ = collate_images(height=32)([(s.image, s.label) for s in samples])
        probabilities = logits(images).softmax(2)
        for s, p, w in zip(samples, probabilities, widths // 4):
            best, at = p[:max(int(w), 1)].max(1)
            text = "".join(alphabet[k - 1] for j, k in enumerate(at.tolist()) if k and (j == 0 or k != at[j - 1]))
            print(json.dumps({"record": s.record, "text": text, "score": round(best.mean().item(), 4)},
                             ensure_ascii=False), file=out)
