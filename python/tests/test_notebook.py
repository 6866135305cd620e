"""The example notebook runs from start to end in a kernel of this interpreter, on the demo file,
and its pictures are those the package and tcstool draw."""

import base64
import io
import json
import pathlib
import sys

import nbformat
import numpy as np
from nbclient import NotebookClient
from PIL import Image

import quorlin
from conftest import tcstool

NOTEBOOK = pathlib.Path(__file__).resolve().parents[2] / "examples" / "quorlin-tour.ipynb"
CELL_SECONDS = 120


def kernel_of_this_interpreter(folder):
    """A kernel that starts this interpreter, whatever kernels are installed: a JUPYTER_PATH
    folder that describes it."""
    kernel = folder / "kernels" / "quorlin-tour"
    kernel.mkdir(parents=True)
    (kernel / "kernel.json").write_text(json.dumps({
        "argv": [sys.executable, "-m", "ipykernel_launcher", "-f", "{connection_file}"],
        "display_name": "quorlin tour", "language": "python",
        "env": {"PYDEVD_DISABLE_FILE_VALIDATION": "1"}}))
    return "quorlin-tour"


def outputs_by_tag(notebook):
    return {tag: cell.outputs for cell in notebook.cells if cell.cell_type == "code"
            for tag in cell.metadata.get("tags", [])}


def picture(outputs):
    """The one PNG the outputs hold, as RGB pixels."""
    pngs = [o["data"]["image/png"] for o in outputs if "image/png" in o.get("data", {})]
    assert len(pngs) == 1, outputs
    return np.asarray(Image.open(io.BytesIO(base64.b64decode(pngs[0]))).convert("RGB"))


def text(outputs):
    return "".join(o.get("text", "") + o.get("data", {}).get("text/plain", "") for o in outputs)


def test_the_tour_runs_and_shows_what_the_package_draws(demo, tmp_path, monkeypatch):
    monkeypatch.setenv("QUORLIN_TOUR_FILE", str(demo))
    monkeypatch.setenv("JUPYTER_PATH", str(tmp_path / "jupyter"))
    # Connection files and IPython's profile in the test's folder, not the user's home.
    monkeypatch.setenv("JUPYTER_RUNTIME_DIR", str(tmp_path / "runtime"))
    monkeypatch.setenv("IPYTHONDIR", str(tmp_path / "ipython"))
    kernel = kernel_of_this_interpreter(tmp_path / "jupyter")
    notebook = nbformat.read(NOTEBOOK, as_version=4)
    NotebookClient(notebook, kernel_name=kernel, timeout=CELL_SECONDS, startup_timeout=CELL_SECONDS,
                   resources={"metadata": {"path": str(tmp_path)}}).execute()
    out = outputs_by_tag(notebook)
    # Nothing but what the cells print and show: no errors, warnings or notes of Qt's.
    assert all(o["output_type"] != "error" and o.get("name") != "stderr"
               for outputs in out.values() for o in outputs)

    table = out["file"][0]["data"]["text/html"]
    assert "<table" in table and "<td style=\"text-align:left\">23</td>" in table

    with quorlin.open(demo) as f:
        first, page, samples = f[0], f.page(2), list(f)
    sample_picture = picture(out["sample"])
    assert sample_picture.shape == (80 + first.height, 40 + 2 * first.width, 3)
    np.testing.assert_array_equal(sample_picture, np.asarray(Image.open(io.BytesIO(first._repr_png_()))))
    assert (sample_picture < 128).any() and (sample_picture == 255).any()

    tcstool("render", demo, 2, "-o", tmp_path / "page2.png")
    rendered = np.asarray(Image.open(tmp_path / "page2.png").convert("RGB"))
    np.testing.assert_array_equal(picture(out["page"]), rendered)
    assert text(out["page-records"]) == repr([(s.record, s.label) for s in page])

    characters = sum(len(s.label) for s in samples)
    assert text(out["histogram"]).startswith(f"{characters} characters, ")

    # Eight samples at 32 rows, one under the other, as wide as the widest; white padding, dark ink.
    batch = picture(out["batch-picture"])
    widths = json.loads(text(out["batch"]).splitlines()[1])  # the printed list of widths
    assert batch.shape == (8 * 32, max(widths), 3) and len(widths) == 8
    assert (batch < 128).any() and (batch == 255).any()
    assert text(out["loop"]).startswith(f"{len(samples)} samples in 3 batches")

    # The evaluation of the stand-in model, and its worst samples as the package draws them.
    predictions = [s.label[::-1] if s.record % 4 == 0 else s.label[:-1] if s.record % 7 == 0 else s.label
                   for s in samples]
    report = quorlin.evaluate(demo, [{"record": s.record, "text": t} for s, t in zip(samples, predictions)], worst=6)
    assert out["evaluation"][0]["data"]["text/html"] == report._repr_html_()
    assert report.summary["substituted"] > 0 and report.summary["deleted"] > 0
    np.testing.assert_array_equal(picture(out["worst"]),
                                  np.asarray(Image.open(io.BytesIO(report.worst._repr_png_())).convert("RGB")))
    assert [s.record for s in report.worst] == report.worst_table(frame=False)["record"]
