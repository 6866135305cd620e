# data.tcs: clean.tcs with 12 labels made wrong on purpose.
import random
import quorlin

random.seed(3)
with quorlin.open("clean.tcs") as f, quorlin.TcsWriter("data.tcs", header=f) as w:
    wrong = set(random.sample(range(1, len(f) + 1), 12))
    labels = sorted({s.label for s in f})
    for s in f:
        if s.record in wrong:
            w.write(s.image, random.choice([l for l in labels if l != s.label]), s.lines.tolist())
        else:
            w.write(s)
print(sorted(wrong))
