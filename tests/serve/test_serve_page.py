"""The served page in real headless Chromium: its tiles, its search and its scrolling."""

import base64
import json
import re

import numpy as np
import pytest
from PIL import Image
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

from conftest import make_tcs, tcstool

# Each tile's image as the browser decoded it: drawn on a canvas at its own size, its gray
# values (the red channel) in base64.
TILE_PIXELS = """
const done = arguments[arguments.length - 1];
const tiles = Array.from(document.querySelectorAll('#grid .tile'));
Promise.all(tiles.map(async (tile) => {
  const img = tile.querySelector('img');
  await img.decode();
  const canvas = document.createElement('canvas');
  canvas.width = img.naturalWidth; canvas.height = img.naturalHeight;
  const context = canvas.getContext('2d');
  context.drawImage(img, 0, 0);
  const rgba = context.getImageData(0, 0, canvas.width, canvas.height).data;
  let gray = '';
  for (let k = 0; k < rgba.length; k += 4) gray += String.fromCharCode(rgba[k]);
  return {file: tile.dataset.file, record: tile.dataset.record, width: canvas.width,
          height: canvas.height, label: tile.querySelector('.label').textContent, gray: btoa(gray)};
})).then(done, (error) => done({error: String(error)}));
"""


def open_page(browser, server):
    browser.get(server.url)
    wait = WebDriverWait(browser, 30)
    wait.until(lambda b: b.find_element(By.TAG_NAME, "body").get_attribute("data-ready") == "true")
    wait.until(lambda b: b.find_elements(By.CSS_SELECTOR, "#grid .tile"))
    return wait


def count_shown(browser):
    count = browser.find_element(By.ID, "count")
    return count.get_attribute("data-complete") == "true", int(count.get_attribute("data-total") or -1)


def test_tiles_show_the_exported_pixels(serve, demo, browser, tmp_path):
    server = serve(demo)
    open_page(browser, server)
    # The address's token is gone from the address bar once the cookie holds it.
    assert "token" not in browser.current_url
    tcstool("export", demo, "-o", tmp_path / "export")
    rows = [json.loads(line) for line in (tmp_path / "export" / "samples.jsonl").read_text().splitlines()]
    tiles = browser.execute_async_script(TILE_PIXELS)
    assert isinstance(tiles, list) and len(tiles) == len(rows), tiles  # 23 samples fit in one screen
    for tile, row in zip(tiles, rows):
        assert (tile["file"], int(tile["record"])) == ("0", row["index"])
        assert tile["label"] == row["text"]
        expected = np.asarray(Image.open(tmp_path / "export" / row["png"]).convert("L"))
        shown = np.frombuffer(base64.b64decode(tile["gray"]).decode("latin-1").encode("latin-1"), np.uint8)
        assert (tile["height"], tile["width"]) == expected.shape
        assert np.array_equal(shown.reshape(expected.shape), expected), row["index"]


def test_a_search_narrows_the_tiles_to_what_select_keeps(serve, demo, browser, tmp_path):
    server = serve(demo)
    wait = open_page(browser, server)
    pattern = "６|狂"
    search = browser.find_element(By.CSS_SELECTOR, "input[type=search]")
    search.send_keys(pattern)
    kept = re.search(r"kept (\d+) of (\d+)", tcstool("select", demo, "-o", tmp_path / "s.tcs", "--label-matches", pattern))
    expected = int(kept.group(1))
    assert 0 < expected < int(kept.group(2))
    wait.until(lambda b: count_shown(b) == (True, expected))
    wait.until(lambda b: len(b.find_elements(By.CSS_SELECTOR, "#grid .tile")) == expected)
    labels = [t.text for t in browser.find_elements(By.CSS_SELECTOR, "#grid .tile .label")]
    assert all(re.search(pattern, label) for label in labels), labels
    assert browser.find_element(By.ID, "count").text.startswith(f"{expected} samples")


def test_scrolling_to_the_end_shows_the_last_sample_and_few_tiles(serve, browser, tmp_path):
    path = tmp_path / "many.tcs"
    make_tcs("small", path, "--count", 20000)
    server = serve(path)
    wait = open_page(browser, server)
    wait.until(lambda b: count_shown(b) == (True, 20000), message=str(count_shown(browser)))
    browser.execute_script("const g = document.getElementById('grid'); g.scrollTop = g.scrollHeight;")
    wait.until(lambda b: b.find_elements(By.CSS_SELECTOR, '#grid .tile[data-record="20000"]'))
    # Only the rows in view (and a few around them) are in the page.
    assert len(browser.find_elements(By.CSS_SELECTOR, "#grid .tile")) < 200
    # The jump went past every row on the way too fast to ask for their images; the rows it
    # lands on ask for theirs once it has stopped.
    last = '#grid .tile[data-record="20000"] img'
    wait.until(lambda b: b.find_element(By.CSS_SELECTOR, last).get_attribute("src"))
    assert browser.execute_async_script(
        "const [selector, done] = arguments; const img = document.querySelector(selector);"
        "img.decode().then(() => done(img.naturalWidth > 0), () => done(false));", last)


def test_keys_move_the_selection_and_open_a_sample(serve, demo, browser):
    server = serve(demo)
    open_page(browser, server)
    grid = browser.find_element(By.ID, "grid")
    grid.send_keys(Keys.ARROW_RIGHT, Keys.ARROW_RIGHT, Keys.ARROW_RIGHT, Keys.ARROW_LEFT)
    selected = browser.find_element(By.CSS_SELECTOR, "#grid .tile.selected")
    assert selected.get_attribute("data-record") == "2"
    browser.find_element(By.CSS_SELECTOR, '#grid .tile[data-record="5"]').click()
    assert [t.get_attribute("data-record") for t in browser.find_elements(By.CSS_SELECTOR, "#grid .tile.selected")] == ["5"]
    grid.send_keys(Keys.ARROW_LEFT, Keys.ARROW_LEFT, Keys.ARROW_LEFT)
    grid.send_keys(Keys.ENTER)
    wait = WebDriverWait(browser, 30)
    wait.until(lambda b: b.find_element(By.ID, "view").is_displayed())
    wait.until(lambda b: "Record" in b.find_element(By.ID, "view-details").text)
    assert browser.execute_async_script(
        "const done = arguments[0]; const img = document.getElementById('view-drawn');"
        "img.decode().then(() => done(img.naturalWidth > 0), () => done(false));")
    browser.find_element(By.TAG_NAME, "body").send_keys("/")
    assert browser.switch_to.active_element.get_attribute("type") == "search"


def test_delete_and_f2_append_changes_and_the_download_is_apply(serve, demo, browser, tmp_path):
    import subprocess
    from conftest import TCSTOOL
    path = tmp_path / "demo.tcs"
    path.write_bytes(demo.read_bytes())
    server = serve(path)
    wait = open_page(browser, server)
    grid = browser.find_element(By.ID, "grid")
    # The first arrow selects the first sample.
    grid.send_keys(Keys.ARROW_RIGHT, Keys.ARROW_RIGHT, Keys.ARROW_RIGHT, Keys.DELETE)  # record 3
    wait.until(lambda b: b.find_element(By.TAG_NAME, "body").get_attribute("data-last-change") == "drop 0 3")
    grid.send_keys(Keys.ARROW_RIGHT, Keys.F2)  # record 4
    wait.until(lambda b: b.find_element(By.ID, "relabel").is_displayed())
    field = browser.find_element(By.ID, "relabel-text")
    field.clear()
    field.send_keys("改正", Keys.ENTER)
    wait.until(lambda b: b.find_element(By.TAG_NAME, "body").get_attribute("data-last-change") == "relabel 0 4")
    changes = [json.loads(line) for line in (tmp_path / "demo.tcs.changes.jsonl").read_text().splitlines()]
    assert [(c["op"], c["record"]) for c in changes] == [("drop", 3), ("relabel", 4)]
    assert changes[1]["label"] == "改正" and all(c["file"] == str(path) for c in changes)
    assert browser.find_element(By.CSS_SELECTOR, '#grid .tile[data-record="3"]').get_attribute("class").count("dropped")
    # The download the Changes page links to, fetched by the page itself, is what apply writes.
    downloaded = browser.execute_async_script(
        "const done = arguments[0];"
        "fetch(document.getElementById('download').href).then((r) => r.arrayBuffer())"
        ".then((b) => { let s = ''; for (const x of new Uint8Array(b)) s += String.fromCharCode(x); done(btoa(s)); });")
    done = subprocess.run([TCSTOOL, "apply", path, "--changes", tmp_path / "demo.tcs.changes.jsonl",
                           "-o", tmp_path / "applied.tcs", "--no-sources"], capture_output=True)
    assert done.returncode == 0, done.stderr
    assert base64.b64decode(downloaded) == (tmp_path / "applied.tcs").read_bytes()
