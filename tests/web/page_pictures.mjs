// The pictures: the slider, moved by keyboard, chooses the step whose
// profile is drawn, and its text alternative and table give that step's
// row of the approved file; the heat map's text alternative gives the last
// row's warmest node; play moves the steps on, and pause or a step chosen
// holds them, on a clock the test turns.
import assert from "node:assert/strict";
import test from "node:test";

import { approvedRows, browser, openPage, place, serve } from "./support.mjs";

// The right half of the profile's picture, where the rod warms; the left
// holds the step's number, which would tell the steps apart by itself.
const profilePixels = (page) =>
  page.$eval("#profile", async (canvas) => {
    const { width, height } = canvas;
    const half = canvas.getContext("2d").getImageData(width / 2, 0, width / 2, height).data;
    const sum = new Uint8Array(await crypto.subtle.digest("SHA-256", half));
    return Array.from(sum, (b) => b.toString(16).padStart(2, "0")).join("");
  });
const shownStep = (page) => page.$eval("#step", (slider) => Number(slider.value));

async function shownRow(page) {
  const label = await page.getAttribute("#profile", "aria-label");
  const table = await page.$$eval("#profile-table tbody tr", (rows) =>
    rows.map((tr) => tr.lastElementChild.textContent),
  );
  return { label, table };
}

function expectRow(shown, rows, step) {
  assert.match(shown.label, new RegExp(`\\bstep ${step}\\b`));
  assert.ok(shown.label.endsWith(`: ${rows[step].join(", ")}.`), `step ${step}: ${shown.label}`);
  assert.deepEqual(shown.table, rows[step]);
}

test("the slider chooses the profile drawn, by keyboard", async (t) => {
  const rows = await approvedRows();
  const site = await serve(t, place("SITE"));
  const { page, problems } = await browser(t, site.origin);
  assert.equal(await openPage(page, site.url), "done");
  expectRow(await shownRow(page), rows, 0);
  const atStart = await profilePixels(page);

  await page.focus("#step");
  // Each key, the step it leads to, and the row that step must show.
  const moves = [
    ["ArrowRight", 1],
    ["ArrowRight", 2],
    ["ArrowRight", 3],
    ["End", 100],
    ["PageDown", 90],
    ["Home", 0],
  ];
  const drawn = new Map([[0, atStart]]);
  for (const [key, step] of moves) {
    await page.keyboard.press(key);
    assert.equal(await shownStep(page), step, `after ${key}`);
    assert.equal(await page.textContent("#step-value"), String(step));
    expectRow(await shownRow(page), rows, step);
    const pixels = await profilePixels(page);
    if (drawn.has(step)) assert.equal(pixels, drawn.get(step), `step ${step} drawn otherwise than before`);
    drawn.set(step, pixels);
  }
  assert.equal(new Set(drawn.values()).size, drawn.size, "two steps drawn alike");
  assert.deepEqual(problems, []);
});

test("the heat map's text alternative tells how far the heat has come", async (t) => {
  const rows = await approvedRows();
  const last = rows[rows.length - 1];
  const inner = last.slice(1, -1);
  const warmest = inner.reduce((a, b) => (Number(b) > Number(a) ? b : a));
  const warmed = inner.filter((v, i) => Number(v) > Number(rows[0][i + 1])).length;
  const site = await serve(t, place("SITE"));
  const { page } = await browser(t, site.origin);
  await openPage(page, site.url);
  const label = await page.getAttribute("#heatmap", "aria-label");
  assert.match(label, new RegExp(`by step ${rows.length - 1}, ${warmed} of the ${inner.length} inner nodes`));
  assert.match(label, new RegExp(`the warmest to ${warmest.replace(".", "\\.")}\\b`));
});

test("play moves the steps on, pause holds them, and the run ends at the last step", async (t) => {
  const rows = await approvedRows();
  const site = await serve(t, place("SITE"));
  const { page } = await browser(t, site.origin);
  await page.clock.install();
  await openPage(page, site.url);
  await page.clock.pauseAt(Date.now() + 60_000);

  await page.focus("#play");
  await page.keyboard.press("Enter");
  assert.equal(await page.textContent("#play"), "Pause");
  await page.clock.runFor(1000);
  const moved = await shownStep(page);
  assert.ok(moved > 0 && moved < 100, `at step ${moved} after a second of play`);
  expectRow(await shownRow(page), rows, moved);

  await page.keyboard.press("Space");
  assert.equal(await page.textContent("#play"), "Play");
  await page.clock.runFor(5000);
  assert.equal(await shownStep(page), moved, "the steps went on while paused");

  // Choosing a step while it plays holds it there.
  await page.keyboard.press("Enter");
  await page.clock.runFor(1000);
  await page.focus("#step");
  await page.keyboard.press("ArrowLeft");
  const chosen = await shownStep(page);
  await page.clock.runFor(5000);
  assert.equal(await shownStep(page), chosen, "the steps went on after one was chosen");
  assert.equal(await page.textContent("#play"), "Play");

  await page.focus("#play");
  await page.keyboard.press("Enter");
  await page.clock.runFor(60_000);
  assert.equal(await shownStep(page), 100);
  expectRow(await shownRow(page), rows, 100);
  assert.equal(await page.textContent("#play"), "Play");
});

test("a click on the heat map chooses the step at its height", async (t) => {
  const rows = await approvedRows();
  const site = await serve(t, place("SITE"));
  const { page } = await browser(t, site.origin);
  await openPage(page, site.url);
  const map = page.locator("#heatmap");
  const box = await map.boundingBox();
  await map.click({ position: { x: box.width / 2, y: box.height * 0.1 } });
  const high = await shownStep(page);
  expectRow(await shownRow(page), rows, high);
  await map.click({ position: { x: box.width / 2, y: box.height * 0.8 } });
  const low = await shownStep(page);
  expectRow(await shownRow(page), rows, low);
  assert.ok(high > 80 && low < 20, `the top chose step ${high}, the bottom step ${low}`);
});
