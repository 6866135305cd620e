# The review: a relabel for each flagged sample whose label is wrong. Here clean.tcs plays the
# reviewer, who looks at the flagged samples in the gallery and types what each one reads.
import quorlin

flags = [c for c in quorlin.read_changes("review.jsonl") if c["op"] == "flag"]
with quorlin.open("clean.tcs") as clean, quorlin.open("data.tcs") as data:
    quorlin.append_changes("review.jsonl", [
        {"op": "relabel", "file": "data.tcs", "record": c["record"], "sha256": c["sha256"],
         "label": clean[c["record"] - 1].label, "reason": "the label is not what the image reads"}
        for c in flags if clean[c["record"] - 1].label != data[c["record"] - 1].label])
