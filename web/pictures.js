// The run drawn from its Zapis.txt: the numbers are read back from the file
// as it stands, the text of each kept for the text alternatives, so that
// what is drawn is what the file says. A heat map of every node at every
// step, the profile at the step the slider chooses, and the heat in motion.

const spacing = 5; // the grid's nodes are 5 apart along the rod
const coldest = 500;
const hottest = 1000;
// From cold to hot, as the pictures of docs/ have it.
const palette = ["#0b1d51", "#3b4cc0", "#b40426", "#f7b84b", "#fff7d6"].map((hex) =>
  [1, 3, 5].map((at) => parseInt(hex.slice(at, at + 2), 16)),
);
const frame = 50; // ms a step is shown for in motion, as in rod.gif

// The rows of a profile file: each a list of {text, value}, from the left
// end of the rod to the right.
export function readRows(text) {
  return text
    .split("\n")
    .filter((line) => line.trim() !== "")
    .map((line) =>
      line
        .trim()
        .split(/ +/)
        .map((field) => ({ text: field, value: Number(field) })),
    );
}

function colour(value) {
  const at = Math.min(Math.max((value - coldest) / (hottest - coldest), 0), 1) * (palette.length - 1);
  const i = Math.min(Math.floor(at), palette.length - 2);
  const f = at - i;
  return palette[i].map((c, k) => Math.round(c + (palette[i + 1][k] - c) * f));
}

// The colours the page's style sheet gives the pictures' lines and text.
function style() {
  const css = getComputedStyle(document.documentElement);
  const get = (name) => css.getPropertyValue(name).trim();
  return {
    ink: get("--ink"),
    faint: get("--faint"),
    grid: get("--grid"),
    accent: get("--accent"),
    font: `${Math.round(parseFloat(css.fontSize) * 0.8)}px ${getComputedStyle(document.body).fontFamily}`,
  };
}

// A canvas's drawing context at the size it is shown, in CSS pixels, sharp on
// any screen.
function context(canvas) {
  const scale = window.devicePixelRatio || 1;
  const width = canvas.clientWidth;
  const height = canvas.clientHeight;
  canvas.width = Math.round(width * scale);
  canvas.height = Math.round(height * scale);
  const g = canvas.getContext("2d");
  g.setTransform(scale, 0, 0, scale, 0, 0);
  return { g, width, height };
}

function ticks(from, to, every) {
  const list = [];
  for (let t = Math.ceil(from / every) * every; t <= to; t += every) list.push(t);
  return list;
}

// Axes: the box, the ticks and their labels, and the axes' titles.
function axes(g, box, s, { x, y, xTitle, yTitle }) {
  g.strokeStyle = s.ink;
  g.fillStyle = s.ink;
  g.lineWidth = 1;
  g.font = s.font;
  g.strokeRect(box.left + 0.5, box.top + 0.5, box.width - 1, box.height - 1);
  g.textAlign = "center";
  g.textBaseline = "top";
  for (const t of x.ticks) {
    const px = Math.round(x.at(t)) + 0.5;
    g.beginPath();
    g.moveTo(px, box.top + box.height);
    g.lineTo(px, box.top + box.height + 4);
    g.stroke();
    g.fillText(String(t), px, box.top + box.height + 6);
  }
  g.textAlign = "right";
  g.textBaseline = "middle";
  for (const t of y.ticks) {
    const py = Math.round(y.at(t)) + 0.5;
    g.beginPath();
    g.moveTo(box.left - 4, py);
    g.lineTo(box.left, py);
    g.stroke();
    g.fillText(String(t), box.left - 6, py);
  }
  g.textAlign = "center";
  g.textBaseline = "bottom";
  g.fillText(xTitle, box.left + box.width / 2, box.top + box.height + box.below);
  g.save();
  g.translate(box.left - box.beside, box.top + box.height / 2);
  g.rotate(-Math.PI / 2);
  g.textBaseline = "top";
  g.fillText(yTitle, 0, 0);
  g.restore();
}

function scale(from, to, pixelsFrom, pixelsTo) {
  return (v) => pixelsFrom + ((v - from) / (to - from)) * (pixelsTo - pixelsFrom);
}

// The plot's box in a canvas WIDTH by HEIGHT, leaving room on the left for
// the y axis's title and its widest label, below for the x axis's labels
// and title, and RIGHT pixels on the right.
function plotBox(g, s, width, height, yLabels, right) {
  g.font = s.font;
  const text = parseFloat(s.font);
  const labels = Math.max(...yLabels.map((label) => g.measureText(String(label)).width));
  const left = Math.ceil(2 + text + 8 + labels + 6);
  const below = Math.ceil(6 + text + 6 + text + 2);
  return {
    left,
    top: Math.ceil(text / 2) + 2,
    width: width - left - right,
    height: height - Math.ceil(text / 2) - 2 - below,
    below,
    beside: left - 2,
  };
}

class HeatMap {
  constructor(canvas, rows, choose) {
    this.canvas = canvas;
    this.rows = rows;
    this.step = 0;
    // One pixel per node and step, enlarged without smoothing when drawn.
    this.cells = document.createElement("canvas");
    this.cells.width = rows[0].length;
    this.cells.height = rows.length;
    const g = this.cells.getContext("2d");
    const image = g.createImageData(this.cells.width, this.cells.height);
    rows.forEach((row, r) =>
      row.forEach((node, i) => {
        const at = 4 * ((rows.length - 1 - r) * row.length + i); // step 0 at the bottom
        image.data.set([...colour(node.value), 255], at);
      }),
    );
    g.putImageData(image, 0, 0);
    canvas.addEventListener("click", (event) => {
      if (!this.y) return;
      const rect = canvas.getBoundingClientRect();
      const step = Math.round(this.y.back(event.clientY - rect.top));
      if (step >= 0 && step < rows.length) choose(step);
    });
    canvas.setAttribute("aria-label", describeRun(rows));
  }

  draw() {
    const { g, width, height } = context(this.canvas);
    const s = style();
    const narrow = width < 420;
    const nodes = this.rows[0].length;
    const last = this.rows.length - 1;
    const yTicks = ticks(0, last, 20);
    const barTicks = ticks(coldest, hottest, narrow ? 250 : 100);
    g.font = s.font;
    const barLabels = Math.max(...barTicks.map((t) => g.measureText(String(t)).width));
    const box = plotBox(g, s, width, height, yTicks, Math.ceil(10 + 12 + 4 + barLabels + 2));
    const x = scale(-spacing / 2, (nodes - 0.5) * spacing, box.left, box.left + box.width);
    const y = scale(-0.5, last + 0.5, box.top + box.height, box.top);
    y.back = (py) => -0.5 + ((box.top + box.height - py) / box.height) * (last + 1);
    this.y = y;

    g.imageSmoothingEnabled = false;
    g.drawImage(this.cells, box.left, box.top, box.width, box.height);
    // The chosen step, outlined.
    const top = y(this.step + 0.5);
    const rowHeight = y(this.step - 0.5) - top;
    g.lineWidth = 2;
    g.strokeStyle = "#ffffff";
    g.strokeRect(box.left + 1, top - 1, box.width - 2, rowHeight + 2);
    g.lineWidth = 1;
    g.strokeStyle = "#000000";
    g.strokeRect(box.left + 2.5, top + 0.5, box.width - 5, rowHeight - 1);

    axes(g, box, s, {
      x: { ticks: ticks(0, (nodes - 1) * spacing, narrow ? 40 : 20), at: x },
      y: { ticks: yTicks, at: y },
      xTitle: "position along the rod, x",
      yTitle: "time step",
    });

    // The colour scale, beside the map.
    const barLeft = box.left + box.width + 10;
    const bar = scale(coldest, hottest, box.top + box.height, box.top);
    const gradient = g.createLinearGradient(0, box.top + box.height, 0, box.top);
    palette.forEach((c, i) => gradient.addColorStop(i / (palette.length - 1), `rgb(${c.join(",")})`));
    g.fillStyle = gradient;
    g.fillRect(barLeft, box.top, 12, box.height);
    g.strokeStyle = s.ink;
    g.strokeRect(barLeft + 0.5, box.top + 0.5, 11, box.height - 1);
    g.fillStyle = s.ink;
    g.textAlign = "left";
    g.textBaseline = "middle";
    for (const t of barTicks) g.fillText(String(t), barLeft + 16, bar(t));
  }
}

class Profile {
  constructor(canvas, table, rows) {
    this.canvas = canvas;
    this.table = table;
    this.rows = rows;
    this.step = 0;
  }

  draw() {
    const { g, width, height } = context(this.canvas);
    const s = style();
    const narrow = width < 420;
    const yTicks = ticks(coldest, hottest, 100);
    const box = plotBox(g, s, width, height, yTicks, 12);
    const nodes = this.rows[0].length;
    const length = (nodes - 1) * spacing;
    const x = scale(-2, length + 2, box.left, box.left + box.width);
    const y = scale(coldest - 15, hottest + 15, box.top + box.height, box.top);

    g.strokeStyle = s.grid;
    g.lineWidth = 1;
    for (const t of yTicks) {
      g.beginPath();
      g.moveTo(box.left, Math.round(y(t)) + 0.5);
      g.lineTo(box.left + box.width, Math.round(y(t)) + 0.5);
      g.stroke();
    }
    const row = this.rows[this.step];
    const line = (points, colourOf, widthOf) => {
      g.strokeStyle = colourOf;
      g.lineWidth = widthOf;
      g.beginPath();
      points.forEach((node, i) => (i === 0 ? g.moveTo : g.lineTo).call(g, x(i * spacing), y(node.value)));
      g.stroke();
    };
    // Where the rod is going: the straight line between its two ends.
    g.strokeStyle = s.faint;
    g.lineWidth = 1.5;
    g.setLineDash([6, 5]);
    g.beginPath();
    g.moveTo(x(0), y(row[0].value));
    g.lineTo(x(length), y(row[nodes - 1].value));
    g.stroke();
    g.setLineDash([]);
    // Every tenth step, faintly; the chosen one over them.
    for (let r = 0; r < this.rows.length; r += 10) line(this.rows[r], s.grid, 1);
    line(row, s.accent, 2.5);
    g.fillStyle = s.accent;
    for (let i = 0; i < nodes; i++) {
      g.beginPath();
      g.arc(x(i * spacing), y(row[i].value), 3, 0, 2 * Math.PI);
      g.fill();
    }
    axes(g, box, s, {
      x: { ticks: ticks(0, length, narrow ? 20 : 10), at: x },
      y: { ticks: yTicks, at: y },
      xTitle: "position along the rod, x",
      yTitle: "temperature",
    });
    g.fillStyle = s.ink;
    g.textAlign = "left";
    g.textBaseline = "top";
    g.fillText(`step ${this.step}`, box.left + 10, box.top + 8);
  }

  describe() {
    const row = this.rows[this.step];
    this.canvas.setAttribute(
      "aria-label",
      `The profile at step ${this.step}, from the left end of the rod to the right: ` +
        `${row.map((node) => node.text).join(", ")}.`,
    );
    this.table.replaceChildren(
      ...row.map((node, i) => {
        const tr = document.createElement("tr");
        for (const text of [String(i), String(i * spacing), node.text]) {
          const td = document.createElement("td");
          td.textContent = text;
          tr.append(td);
        }
        return tr;
      }),
    );
  }
}

// What the heat map shows, in words, from the rows themselves.
function describeRun(rows) {
  const first = rows[0];
  const last = rows[rows.length - 1];
  const nodes = first.length;
  const warmed = last.slice(1, nodes - 1).filter((node, i) => node.value > first[i + 1].value);
  const warmest = last.slice(1, nodes - 1).reduce((a, b) => (b.value > a.value ? b : a));
  return (
    `Heat map of the run: the temperature of the ${nodes} nodes, from the left end of the rod ` +
    `to the right, at every step from 0 (bottom) to ${rows.length - 1} (top), in colour from ` +
    `${coldest} (dark blue) to ${hottest} (pale yellow). The right end is held at ${first[nodes - 1].text} ` +
    `and the heat spreads in from there: by step ${rows.length - 1}, ${warmed.length} of the ` +
    `${nodes - 2} inner nodes have warmed, the warmest to ${warmest.text}.`
  );
}

// Draws ROWS in the pictures section and hands it the slider and the play
// button; the pictures follow the page's width.
export function showRows(section, rows) {
  const slider = section.querySelector("#step");
  const shown = section.querySelector("#step-value");
  const play = section.querySelector("#play");
  const profile = new Profile(
    section.querySelector("#profile"),
    section.querySelector("#profile-table tbody"),
    rows,
  );
  const map = new HeatMap(section.querySelector("#heatmap"), rows, (step) => choose(step));
  const last = rows.length - 1;
  let timer = null;

  function choose(step) {
    slider.value = String(step);
    shown.value = String(step);
    map.step = profile.step = step;
    map.draw();
    profile.draw();
    profile.describe();
  }
  function pause() {
    clearInterval(timer);
    timer = null;
    play.textContent = "Play";
  }
  function start() {
    if (Number(slider.value) >= last) choose(0);
    play.textContent = "Pause";
    timer = setInterval(() => {
      const next = Number(slider.value) + 1;
      choose(Math.min(next, last));
      if (next >= last) pause();
    }, frame);
  }

  slider.max = String(last);
  slider.disabled = false;
  play.disabled = false;
  slider.addEventListener("input", () => {
    if (timer) pause();
    choose(Number(slider.value));
  });
  play.addEventListener("click", () => (timer ? pause() : start()));
  new ResizeObserver(() => {
    map.draw();
    profile.draw();
  }).observe(section.querySelector(".figures"));
  choose(0);
}
