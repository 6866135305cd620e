// The served page: a grid of samples with only the visible tiles in the document, searched and
// filtered on the server; a sample's own view; the statistics, the problems and the changes.
'use strict';

const TILE_W = 168, TILE_H = 96, CHUNK = 200, OVERSCAN_ROWS = 2;
// Rows put in the page ahead of the scroll, beyond the overscan, so that a tile's image is asked
// for before its row comes into view; and how far ahead (in screens) the samples are asked for.
const AHEAD_ROWS = 4, AHEAD_SCREENS = 2;

const state = {
  total: 0, complete: false, query: '', chunks: new Map(), tiles: new Map(),
  selected: -1, viewOpen: false, generation: 0, files: [],
};

const $ = (id) => document.getElementById(id);

function queryString() {
  const form = new FormData($('filters'));
  const params = new URLSearchParams();
  for (const [key, value] of form.entries())
    if (String(value).trim() !== '') params.set(key, String(value).trim());
  return params.toString();
}

async function getJson(url) {
  const response = await fetch(url, {credentials: 'same-origin'});
  const body = await response.json().catch(() => ({}));
  if (!response.ok) throw new Error(body.error || response.statusText);
  return body;
}

// The grid's columns and height, measured when the page is laid out (and when the window is
// resized), never while tiles are being placed: reading a size after writing a style makes the
// browser lay the page out again at once, once a tile.
const measured = {columns: 0, height: 0};
function measure() {
  const grid = $('grid');
  measured.columns = Math.max(1, Math.floor(grid.clientWidth / TILE_W));
  measured.height = grid.clientHeight;
}
function columns() {
  if (!measured.columns) measure();
  return measured.columns;
}

function showCount() {
  const n = state.total.toLocaleString('en');
  $('count').textContent = state.error ? state.error : state.complete ? `${n} samples` : `${n} samples so far…`;
  $('count').dataset.total = String(state.total);
  $('count').dataset.complete = String(state.complete);
}

// One chunk of CHUNK positions of the current query, asked for once.
function chunk(index) {
  let entry = state.chunks.get(index);
  if (!entry) {
    const generation = state.generation;
    const q = state.query ? state.query + '&' : '';
    entry = getJson(`/api/samples?${q}from=${index * CHUNK}&count=${CHUNK}`).then((answer) => {
      if (generation !== state.generation) return null;
      if (answer.total !== state.total || answer.complete !== state.complete) {
        state.total = answer.total; state.complete = answer.complete; layout(); showCount();
      }
      return answer.samples;
    });
    entry.catch(() => state.chunks.delete(index));
    state.chunks.set(index, entry);
  }
  return entry;
}

function layout() {
  // The grid always shows its scroll bar (style.css), so its width, and the columns, stay the
  // same when the spacer grows.
  const before = measured.columns;
  measure();
  const rows = Math.ceil(state.total / columns());
  $('spacer').style.height = `${rows * TILE_H}px`;
  render(before !== measured.columns);
}

// Tiles that have left the view, kept to be filled again rather than made anew.
const spareTiles = [];

function makeTile(position, sample) {
  let tile = spareTiles.pop();
  if (!tile) {
    tile = document.createElement('div');
    const caption = document.createElement('div');
    caption.className = 'caption';
    const record = document.createElement('span');
    record.className = 'record';
    const label = document.createElement('span');
    label.className = 'label';
    caption.append(record, label);
    tile.append(document.createElement('img'), caption);
  }
  tile.className = 'tile' + (sample.damaged ? ' damaged' : '') + (sample.change ? ' ' + sample.change : '');
  tile.dataset.file = sample.file;
  tile.dataset.record = sample.record;
  tile.dataset.position = position;
  tile.sample = sample; // its tooltip is written when the mouse first comes over it
  tile.removeAttribute('title');
  // A new image element each time: one whose src changes goes on showing the picture before until
  // the new one has arrived.
  const img = document.createElement('img');
  img.decoding = 'async';
  img.alt = sample.text;
  if (sample.width > 0 && sample.height > 0) {
    img.dataset.src = `/api/samples/${sample.file}/${sample.record}/image.png`;
    if (!view.fast) img.src = img.dataset.src;
  }
  tile.firstChild.replaceWith(img);
  tile.querySelector('.record').textContent = sample.record;
  tile.querySelector('.label').textContent = sample.new_label !== undefined ? sample.new_label : sample.text;
  return tile;
}

function placeTile(tile, position) {
  const cols = columns();
  tile.style.left = `${(position % cols) * TILE_W}px`;
  tile.style.top = `${Math.floor(position / cols) * TILE_H}px`;
}

// The positions whose tiles belong in the page now: the visible rows and a few around them.
// `fast`: the last frame scrolled more than half a screen; the tiles that fly past then ask for
// their images only once the scroll slows (or stops), rather than for pictures never seen.
const view = {first: 0, last: 0, scrollTop: 0, down: true, fast: false, settle: 0};

// Puts the tiles of the visible rows (and a few around them) in the page, and no others.
// `replace`: the columns have changed, so every tile moves.
function render(replace = false) {
  const cols = columns();
  const scrollTop = $('grid').scrollTop;
  if (scrollTop !== view.scrollTop) view.down = scrollTop > view.scrollTop;
  view.fast = Math.abs(scrollTop - view.scrollTop) > measured.height / 2;
  view.scrollTop = scrollTop;
  clearTimeout(view.settle);
  if (view.fast) view.settle = setTimeout(() => render(), 100);
  const before = OVERSCAN_ROWS + (view.down ? 0 : AHEAD_ROWS), after = OVERSCAN_ROWS + (view.down ? AHEAD_ROWS : 0);
  view.first = Math.max(0, Math.floor(scrollTop / TILE_H) - before) * cols;
  view.last = Math.min(state.total, (Math.ceil((scrollTop + measured.height) / TILE_H) + after) * cols);
  // The samples of the screens ahead, asked for now so that they are here when their rows are.
  const ahead = AHEAD_SCREENS * Math.ceil(measured.height / TILE_H) * cols;
  const wanted = view.down ? Math.min(state.total, view.last + ahead) - 1 : Math.max(0, view.first - ahead);
  const [low, high] = view.down ? [view.last, wanted] : [wanted, view.first];
  for (let c = Math.floor(low / CHUNK); c * CHUNK <= high && c * CHUNK < state.total; ++c)
    chunk(c).catch(() => {}); // a failure is shown when its rows are
  for (const [position, tile] of state.tiles) {
    if (position < view.first || position >= view.last) {
      tile.remove();
      state.tiles.delete(position);
      spareTiles.push(tile);
    } else {
      if (replace) placeTile(tile, position);
      const img = tile.firstChild;
      if (!view.fast && img.dataset.src && !img.hasAttribute('src')) img.src = img.dataset.src;
      tile.classList.toggle('selected', position === state.selected);
    }
  }
  const generation = state.generation;
  for (let c = Math.floor(view.first / CHUNK); c * CHUNK < view.last; ++c) {
    chunk(c).then((samples) => {
      if (!samples || generation !== state.generation) return;
      const added = document.createDocumentFragment();
      samples.forEach((sample, k) => {
        const position = c * CHUNK + k;
        if (position < view.first || position >= view.last || state.tiles.has(position)) return;
        const tile = makeTile(position, sample);
        placeTile(tile, position);
        tile.classList.toggle('selected', position === state.selected);
        state.tiles.set(position, tile);
        added.append(tile);
      });
      $('spacer').append(added);
    }).catch((error) => { state.error = error.message; showCount(); });
  }
}

async function runQuery() {
  state.query = queryString();
  state.generation += 1;
  state.chunks.clear();
  for (const tile of state.tiles.values()) tile.remove();
  state.tiles.clear();
  state.selected = -1;
  state.error = '';
  $('count').textContent = '…';
  try {
    const q = state.query ? state.query + '&' : '';
    const answer = await getJson(`/api/samples?${q}from=0&count=0`);
    state.total = answer.total; state.complete = answer.complete;
  } catch (error) {
    state.total = 0; state.error = error.message;
  }
  showCount();
  $('grid').scrollTop = 0;
  layout();
  if (!state.complete && !state.error) setTimeout(refreshWhileIndexing, 500);
}

// While the files are still being read, the count and the grid grow.
async function refreshWhileIndexing() {
  const generation = state.generation;
  const q = state.query ? state.query + '&' : '';
  const answer = await getJson(`/api/samples?${q}from=0&count=0`).catch(() => null);
  if (!answer || generation !== state.generation) return;
  if (answer.total !== state.total || answer.complete !== state.complete) {
    state.total = answer.total; state.complete = answer.complete;
    state.chunks.clear();
    showCount(); layout();
  }
  if (!state.complete) setTimeout(refreshWhileIndexing, 500);
}

function fileName(id) { return state.files[id] ? state.files[id].name : `file ${id}`; }

// The sample at a position of the query, from its chunk.
async function sampleAt(position) {
  const samples = await chunk(Math.floor(position / CHUNK));
  return samples ? samples[position % CHUNK] : undefined;
}

function select(position) {
  if (state.total === 0) return;
  position = Math.max(0, Math.min(state.total - 1, position));
  state.selected = position;
  const grid = $('grid');
  const top = Math.floor(position / columns()) * TILE_H;
  if (top < grid.scrollTop) grid.scrollTop = top;
  else if (top + TILE_H > grid.scrollTop + measured.height) grid.scrollTop = top + TILE_H - measured.height;
  render();
  if (state.viewOpen) openView();
}

function detailRow(table, name, value) {
  const row = table.insertRow();
  row.insertCell().textContent = name;
  row.insertCell().textContent = value;
}

async function openView() {
  if (state.selected < 0) return;
  const sample = await sampleAt(state.selected);
  if (!sample) return;
  state.viewOpen = true;
  $('view').hidden = false;
  $('view-status').textContent = '';
  $('view-drawn').src = `/api/samples/${sample.file}/${sample.record}/drawn.png`;
  const details = await getJson(`/api/samples/${sample.file}/${sample.record}`);
  const table = $('view-details');
  table.replaceChildren();
  detailRow(table, 'File', details.name);
  detailRow(table, 'Record', details.record);
  detailRow(table, 'Offset', details.offset);
  detailRow(table, 'Size', `${details.width} × ${details.height} pixels, ${details.size} bytes`);
  detailRow(table, 'Lines', details.line_count);
  detailRow(table, 'Label', details.text);
  detailRow(table, 'Label units', details.units || '');
  if (details.problem) detailRow(table, 'Problem', details.problem.what);
  $('view-prediction').replaceChildren();
  if (details.prediction !== undefined) showPrediction(details.prediction, details.prediction_differs);
  $('view-page').src = `/api/pages/${sample.file}/${details.page}.png`;
}

// The prediction beside the label, its characters that are not correct (as tcstool eval
// aligns them) marked.
function showPrediction(prediction, differs) {
  const p = $('view-prediction');
  p.append('Prediction: ');
  Array.from(prediction).forEach((c, k) => {
    const span = document.createElement('span');
    span.textContent = c;
    if (differs[k]) span.className = 'differs';
    p.append(span);
  });
}

function closeView() { state.viewOpen = false; $('view').hidden = true; $('grid').focus(); }

async function postChange(change) {
  const response = await fetch('/api/changes', {
    method: 'POST', credentials: 'same-origin',
    headers: {'Content-Type': 'application/json'}, body: JSON.stringify(change),
  });
  const body = await response.json().catch(() => ({}));
  if (!response.ok) throw new Error(body.error || response.statusText);
  return body;
}

async function change(kind) {
  if (state.selected < 0) return;
  const sample = await sampleAt(state.selected);
  if (!sample) return;
  // The record's SHA-256 as it stands now: the server refuses a change to a record changed since.
  const details = await getJson(`/api/samples/${sample.file}/${sample.record}`).catch(() => ({}));
  let change = {op: kind, file: sample.file, record: sample.record, sha256: details.sha256};
  if (kind === 'flag') change.flag = 'review';
  if (kind === 'relabel') {
    const text = await askLabel(sample.new_label || sample.text);
    if (text === null) return;
    change.label = text;
  }
  try {
    await postChange(change);
    const tile = state.tiles.get(state.selected);
    if (tile) tile.classList.add(kind === 'drop' ? 'dropped' : kind === 'flag' ? 'flagged' : 'relabelled');
    if (kind === 'relabel' && tile) tile.querySelector('.label').textContent = change.label;
    // The marks are the server's now: the chunk is asked for again when next shown.
    state.chunks.delete(Math.floor(state.selected / CHUNK));
    $('view-status').textContent = `${kind} written`;
    document.body.dataset.lastChange = `${kind} ${sample.file} ${sample.record}`;
  } catch (error) {
    $('view-status').textContent = error.message;
    document.body.dataset.lastChange = `error: ${error.message}`;
  }
}

function askLabel(current) {
  return new Promise((resolve) => {
    const dialog = $('relabel');
    $('relabel-text').value = current;
    dialog.onclose = () => resolve(dialog.returnValue === 'ok' ? $('relabel-text').value : null);
    dialog.returnValue = '';
    dialog.showModal();
    $('relabel-text').select();
  });
}

function onKey(event) {
  if ($('relabel').open) return;
  const typing = event.target instanceof HTMLInputElement || event.target instanceof HTMLSelectElement;
  if (typing) {
    if (event.key === 'Escape' || event.key === 'Enter') { event.target.blur(); $('grid').focus(); }
    return;
  }
  const cols = columns();
  const moves = {ArrowLeft: -1, ArrowRight: 1, ArrowUp: -cols, ArrowDown: cols};
  if (event.key in moves) {
    event.preventDefault();
    select(state.selected < 0 ? 0 : state.selected + moves[event.key]);
  } else if (event.key === 'Enter') {
    event.preventDefault(); openView();
  } else if (event.key === 'Escape') {
    closeView();
  } else if (event.key === 'Delete') {
    event.preventDefault(); change('drop');
  } else if (event.key === 'F2') {
    event.preventDefault(); change('relabel');
  } else if (event.key === '/') {
    event.preventDefault(); showPage('samples'); $('search').focus();
  }
}

async function showStats() {
  const stats = await getJson('/api/stats');
  $('stats-text').textContent = JSON.stringify(stats, null, 2);
  $('stats-plot').src = '/api/stats/plot.png?t=' + (stats.complete ? 'complete' : Date.now());
}

async function showProblems() {
  const answer = await getJson('/api/problems');
  const body = $('problems').tBodies[0];
  body.replaceChildren();
  for (const p of answer.problems) {
    const row = body.insertRow();
    for (const value of [p.name, p.record, p.offset, p.what]) row.insertCell().textContent = value;
  }
}

async function showChanges() {
  const counts = await getJson('/api/changes/counts').catch((error) => ({error: error.message}));
  $('changes-counts').textContent = counts.error ? counts.error :
    Object.entries(counts).map(([k, v]) => `${k}: ${v}`).join(', ');
}

function showPage(name) {
  for (const page of ['samples', 'stats', 'problems', 'changes'])
    $(`${page}-page`).hidden = page !== name;
  if (name === 'stats') showStats();
  if (name === 'problems') showProblems();
  if (name === 'changes') showChanges();
  if (name === 'samples') layout();
}

async function start() {
  const files = await getJson('/api/files').catch(() => ({files: []}));
  state.files = files.files;
  // The prediction filter only where there are predictions.
  document.querySelector('select[name=differs]').closest('label').hidden = !files.predictions;
  let timer = 0;
  $('filters').addEventListener('input', () => { clearTimeout(timer); timer = setTimeout(runQuery, 250); });
  $('filters').addEventListener('submit', (event) => { event.preventDefault(); runQuery(); });
  // One render a frame, however many scroll events the frame had.
  let renderQueued = false;
  $('grid').addEventListener('scroll', () => {
    if (renderQueued) return;
    renderQueued = true;
    requestAnimationFrame(() => { renderQueued = false; render(); });
  }, {passive: true});
  // One listener for every tile, made or to be made.
  const tileOf = (event) => event.target.closest('.tile');
  $('grid').addEventListener('click', (event) => {
    const tile = tileOf(event);
    if (tile) select(Number(tile.dataset.position));
  });
  $('grid').addEventListener('mouseover', (event) => {
    const tile = tileOf(event);
    if (tile && !tile.title) {
      const s = tile.sample;
      tile.title = `${fileName(s.file)}, record ${s.record}: ${s.width} × ${s.height}, ${s.line_count} lines`;
    }
  });
  $('grid').addEventListener('dblclick', (event) => {
    const tile = tileOf(event);
    if (tile) { select(Number(tile.dataset.position)); openView(); }
  });
  window.addEventListener('resize', layout);
  document.addEventListener('keydown', onKey);
  $('view-close').addEventListener('click', closeView);
  $('view-prev').addEventListener('click', () => select(state.selected - 1));
  $('view-next').addEventListener('click', () => select(state.selected + 1));
  $('view-drop').addEventListener('click', () => change('drop'));
  $('view-flag').addEventListener('click', () => change('flag'));
  $('view-relabel').addEventListener('click', () => change('relabel'));
  window.addEventListener('hashchange', () => showPage(location.hash.slice(1) || 'samples'));
  showPage(location.hash.slice(1) || 'samples');
  await runQuery();
  $('grid').focus();
  document.body.dataset.ready = 'true';
}

start();
