#!/usr/bin/python3
"""The plain Python script that tcstool eval is measured against: the labels read with the
package's metadata pass, each prediction aligned with its label by a dynamic programme of least
edits (then most correct characters), and the rates counted.

    eval_reference.py FILE.tcs PREDICTIONS.jsonl
"""
import json
import sys

import quorlin

# Full-width forms of ASCII, and the ideographic space, as the ASCII they stand for.
FOLD = {c: c - 0xFEE0 for c in range(0xFF01, 0xFF5F)}
FOLD[0x3000] = 0x20
FOLD[0xFFE5] = ord("$")


def align(truth, predicted):
    """(substituted, deleted, inserted) of a least-cost alignment with the most correct characters."""
    n, m = len(truth), len(predicted)
    weight = min(n, m) + 1
    # Each cell: cost * weight - correct, over prefixes; a back pointer table recovers the edits.
    previous = [j * weight for j in range(m + 1)]
    moves = [[2] * (m + 1)]
    for i in range(1, n + 1):
        current = [i * weight] + [0] * m
        row = [1] + [0] * m
        t = truth[i - 1]
        for j in range(1, m + 1):
            pair = previous[j - 1] + (-1 if t == predicted[j - 1] else weight)
            delete = previous[j] + weight
            insert = current[j - 1] + weight
            if pair <= delete and pair <= insert:
                current[j], row[j] = pair, 0
            elif delete <= insert:
                current[j], row[j] = delete, 1
            else:
                current[j], row[j] = insert, 2
        previous = current
        moves.append(row)
    s = d = ins = 0
    i, j = n, m
    while i > 0 or j > 0:
        move = moves[i][j] if i > 0 else 2
        if i > 0 and j == 0:
            move = 1
        if move == 0:
            s += truth[i - 1] != predicted[j - 1]
            i, j = i - 1, j - 1
        elif move == 1:
            d += 1
            i -= 1
        else:
            ins += 1
            j -= 1
    return s, d, ins


def main():
    path, predictions = sys.argv[1], sys.argv[2]
    columns = quorlin.meta_columns(path)
    labels = dict(zip(columns["record"].tolist(), columns["label"]))
    n = s = d = i = exact = samples = 0
    with open(predictions, encoding="utf-8") as lines:
        for line in lines:
            p = json.loads(line)
            truth = labels[p["record"]].translate(FOLD)
            ps, pd, pi = align(truth, p["text"].translate(FOLD))
            samples += 1
            n += len(truth)
            s, d, i = s + ps, d + pd, i + pi
            exact += ps + pd + pi == 0
    print(f"samples {samples} AR {(n - s - d - i) / n:.4f} CR {(n - s - d) / n:.4f} exact {exact / samples:.4f}")


if __name__ == "__main__":
    main()
