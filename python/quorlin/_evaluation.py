"""A model's predictions judged against the labels, and samples shown side by side in a notebook.

    report = quorlin.evaluate("test.tcs", "predictions.jsonl", worst=50)
    report.ar, report.cr, report.cer, report.exact      # the whole set
    report.summary["by_length"]["5"]                      # as tcstool eval --json gives it
    report.worst                                          # a Gallery: the 50 worst, one picture

The judging is tcstool eval's own (the same alignment, rules and checks of the predictions).
"""

import json
import math
import os
from typing import Any, Dict, Iterable, List, Mapping, Optional, Sequence, Tuple, Union

from . import _quorlin
from ._paths import Paths, tcs_paths
from ._quorlin import Sample

Predictions = Union[str, bytes, "os.PathLike[str]", "os.PathLike[bytes]", Iterable[Mapping[str, Any]], Any]


def _frame(columns: Dict[str, list], frame: bool) -> Any:
    if not frame:
        return columns
    import pandas  # only where a table is asked for

    return pandas.DataFrame(columns)


def _prediction_bytes(predictions: Any) -> Union[bytes, str, "os.PathLike[str]", "os.PathLike[bytes]"]:
    """A path as it is; a pandas DataFrame or an iterable of dicts as the bytes of JSON Lines."""
    if isinstance(predictions, (str, bytes, os.PathLike)):
        return predictions
    rows = predictions.to_dict("records") if hasattr(predictions, "to_dict") else predictions
    lines = []
    for row in rows:
        item = {key: value for key, value in dict(row).items()
                if not (isinstance(value, float) and math.isnan(value))}  # a table's missing score
        lines.append(json.dumps(item, ensure_ascii=False, default=_plain))
    return ("\n".join(lines) + "\n").encode("utf-8")


def _plain(value: Any) -> Any:
    """numpy numbers and paths as JSON takes them."""
    if hasattr(value, "item"):
        return value.item()
    if isinstance(value, os.PathLike):
        return os.fsdecode(value)
    raise TypeError(f"{type(value).__name__} is not a JSON value")


def read_predictions(path: Union[str, bytes, "os.PathLike[str]", "os.PathLike[bytes]"],
                     frame: bool = True) -> Any:
    """The predictions file's lines (JSON Lines: file, record, text, score) as a pandas DataFrame
    with the columns file (None where a line has none), record, text, score (NaN where a line
    has none) and line, sorted by file and record; with frame=False, a dict of those columns as
    lists (score None where absent), without pandas. Every field is checked: ValueError names
    the first line that is not a prediction, and a second prediction for a record."""
    columns = _quorlin._read_predictions(path, [])
    if frame:
        columns["score"] = [math.nan if s is None else s for s in columns["score"]]
    return _frame(columns, frame)


class Gallery(list):  # type: ignore[type-arg]
    """Samples that show themselves in Jupyter as one picture: each as the viewer draws it (the
    picture of Sample._repr_png_), in a grid, with a caption under it: its record and label and,
    given predictions, the predicted text with the characters that differ from the label in red
    (a red _ where label characters are missing). A list of Sample in every way.

    predictions: None, or one text per sample (None for a sample without one). Full-width and
    ASCII forms count as the same unless strict_width. columns: tiles in a row (0: as many as
    fit in 1600 pixels).
    """

    def __init__(self, samples: Iterable[Sample] = (), predictions: Optional[Sequence[Optional[str]]] = None,
                 strict_width: bool = False, columns: int = 0) -> None:
        super().__init__(samples)
        self.predictions = None if predictions is None else list(predictions)
        if self.predictions is not None and len(self.predictions) != len(self):
            raise ValueError(f"{len(self.predictions)} predictions for {len(self)} samples")
        self.strict_width = strict_width
        self.columns = columns

    def captions(self) -> List[List[List[Tuple[str, bool]]]]:
        """Each sample's caption: lines of (text, marked) runs."""
        result = []
        for k, sample in enumerate(self):
            lines: List[List[Tuple[str, bool]]] = [[(f"record {sample.record}", False)], [(sample.label, False)]]
            predicted = self.predictions[k] if self.predictions is not None else None
            if predicted is not None:
                differs, deleted = _quorlin._alignment_marks(sample.label, predicted, self.strict_width)
                runs: List[Tuple[str, bool]] = [("→ ", False)]
                for j in range(len(predicted) + 1):
                    runs += [("_", True)] * deleted.count(j)
                    if j < len(predicted):
                        runs.append((predicted[j], differs[j]))
                lines.append(runs)
            result.append(lines)
        return result

    def _repr_png_(self) -> Optional[bytes]:
        """The gallery as PNG bytes; None for no samples or a picture larger than 256 MiB as RGB."""
        return _quorlin._draw_gallery(list(self), self.captions(), self.columns)


class Evaluation:
    """What evaluate() found. summary: the object tcstool eval --json prints (samples,
    characters, ar, cr, cer, exact, unpredicted, substituted, deleted, inserted, by_file,
    by_length, confusions, unmatched, problems, alignment). worst: a Gallery of the worst
    samples with their predictions; worst_table() and samples_table() the same as tables."""

    def __init__(self, result: Dict[str, Any], paths: List[Union[str, bytes]], strict_width: bool) -> None:
        self.summary: Dict[str, Any] = json.loads(result["summary"])
        self.unmatched: List[str] = result["unmatched"]
        self._worst = result["worst"]
        self._samples = result["samples"]
        self._paths = paths
        self._strict_width = strict_width
        self._gallery: Optional[Gallery] = None

    @property
    def ar(self) -> Optional[float]:
        return self.summary["ar"]

    @property
    def cr(self) -> Optional[float]:
        return self.summary["cr"]

    @property
    def cer(self) -> Optional[float]:
        return self.summary["cer"]

    @property
    def exact(self) -> Optional[float]:
        return self.summary["exact"]

    def worst_table(self, frame: bool = True) -> Any:
        """The worst samples, the worst first: file, record, offset, label, predicted, score,
        characters, substituted, deleted, inserted, errors."""
        return _frame(self._worst, frame)

    def samples_table(self, frame: bool = True) -> Any:
        """Every judged sample (evaluate(..., samples=True)), in file order, as worst_table()."""
        return _frame(self._samples, frame)

    @property
    def worst(self) -> Gallery:
        """The worst samples as a Gallery, read from their files, with their predictions."""
        if self._gallery is None:
            from ._quorlin import open as open_tcs

            samples = []
            opened: Dict[Any, Any] = {}
            for file, record, offset in zip(self._worst["file"], self._worst["record"], self._worst["offset"]):
                f = opened.get(file)
                if f is None:
                    f = opened[file] = open_tcs(file)
                samples += f.read_at([(record, offset)])
            self._gallery = Gallery(samples, self._worst["predicted"], self._strict_width)
        return self._gallery

    def _repr_html_(self) -> str:
        s = self.summary

        def rate(value: Optional[float]) -> str:
            return "-" if value is None else f"{100 * value:.2f}%"

        rows = [("samples", f"{s['samples']} with a prediction, {s['unpredicted']} without"),
                ("characters", str(s["characters"])), ("AR", rate(s["ar"])), ("CR", rate(s["cr"])),
                ("CER", rate(s["cer"])), ("exact", rate(s["exact"])), ("unmatched", str(len(self.unmatched)))]
        import html

        body = "".join(f'<tr><th style="text-align:left">{html.escape(k)}</th>'
                       f'<td style="text-align:left">{html.escape(v)}</td></tr>' for k, v in rows)
        return f'<table class="quorlin-evaluation">{body}</table>'


def evaluate(paths: Paths, predictions: Predictions, strict_width: bool = False, worst: int = 20,
             worst_by: str = "errors", samples: bool = False, threads: int = 0,
             confusions: int = 20, flags: Optional[Union[str, bytes, "os.PathLike[str]", "os.PathLike[bytes]"]] = None
             ) -> Evaluation:
    """Judges the sound samples of the files (paths, folders and glob patterns, as TcsDataset
    takes them) against the predictions, as tcstool eval does: a predictions file (JSON Lines
    of file, record, text and score), a pandas DataFrame with those columns, or an iterable of
    such dicts. Keeps the `worst` samples with the most errors (worst_by="score": the lowest
    scores) and, with samples=True, every judged sample. ValueError names the first line of the
    predictions that is not one; OSError for a file that cannot be read. A prediction for no
    sound sample is named in .unmatched and left out. flags: a changes file (made when missing) to
    which the worst samples are appended as flags for review, as tcstool eval --worst N -o does;
    ValueError when it is one of the files read."""
    files = tcs_paths(paths)
    result = _quorlin._evaluate(files, _prediction_bytes(predictions), strict_width, worst, worst_by, samples,
                                threads, confusions, flags)
    return Evaluation(result, files, strict_width)
