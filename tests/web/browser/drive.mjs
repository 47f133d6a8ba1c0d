// Drives the spots page in Debian's chromium as an operator would: loads it,
// reads what it shows, works its filter panels and page settings, and keeps
// screenshots. Usage: node drive.mjs <base address> <screenshot folder>.
// Prints one line per failed check and exits with 1 when any failed.
import path from 'node:path';
import { launchChromium } from './chromium.mjs';

const [base, shots] = process.argv.slice(2);
const failures = [];
const check = (ok, what) => {
  if (!ok) failures.push(what);
};

const { browser, close } = await launchChromium();

// The page's posts are synchronous and followed by a reload: a click ends once the reloaded page is there.
async function clickAndReload(page, selector) {
  await Promise.all([page.waitForNavigation({ waitUntil: 'load', timeout: 15000 }), page.click(selector)]);
}

const rowsOf = (page) => page.$$eval('pre > span', (spans) => spans.map((s) => ({
  text: s.textContent,
  background: s.style.backgroundColor,
  color: s.style.color,
})));
const callsOf = async (page) => (await rowsOf(page)).map((r) => r.text.trim().split(/\s+/)[0]).filter((c) => c);
const shot = (page, name) => page.screenshot({ path: path.join(shots, name), fullPage: true });
// A panel's check box by its caption, as the filter window spells it ("40m" for 40M).
async function box(page, caption) {
  const boxes = await page.$$('input[type=checkbox]');
  for (const b of boxes) if ((await b.evaluate((e) => e.id.toUpperCase())) === caption) return b;
  throw new Error(`no box ${caption}`);
}
async function clickBoxAndReload(page, caption) {
  const b = await box(page, caption);
  await Promise.all([page.waitForNavigation({ waitUntil: 'load', timeout: 15000 }), b.click()]);
}
const boxChecked = async (page, caption) => (await box(page, caption)).evaluate((e) => e.checked);

try {
  const page = await browser.newPage();
  page.on('dialog', (d) => d.dismiss());
  await page.setViewport({ width: 1500, height: 1000 });
  await page.goto(`${base}/spots`, { waitUntil: 'load' });

  const doc = await page.evaluate(() => ({
    charset: document.characterSet,
    title: document.title,
    header: document.querySelector('table td').textContent,
    caption: document.querySelector('form[name=ButtonFilterForm] td').textContent,
    refresh: document.querySelector('meta[http-equiv=Refresh]').content,
  }));
  // The document names no character set; the response's header does.
  check(doc.charset === 'UTF-8', `UTF-8, got ${doc.charset}`);
  check(doc.title === 'Harnwick DX Spots', `title ${doc.title}`);
  check(doc.header.includes('SFI = 150, A = 7, K = 2'), `solar header ${doc.header}`);
  check(doc.caption.startsWith('Filter'), `filter caption ${doc.caption}`);
  check(doc.refresh === '300', `refresh ${doc.refresh}`);

  const rows = await rowsOf(page);
  const calls = rows.map((r) => r.text.trim().split(/\s+/)[0]).filter((c) => c);
  check(['K1ABC', 'JA1XYZ', 'VK2AB'].every((c) => calls.includes(c)), `rows ${calls}`);
  check(rows.length === 25, `25 rows with the blank ones, got ${rows.length}`);
  const ja = rows.find((r) => r.text.startsWith('JA1XYZ'));
  const k1 = rows.find((r) => r.text.startsWith('K1ABC'));
  check(ja && ja.text.includes('Grüße'), 'notes in UTF-8');
  check(ja && k1 && ja.color !== k1.color, `needed and worked rows coloured apart: ${ja?.color} ${k1?.color}`);
  check(rows.every((r) => r.background.startsWith('rgb')), 'every row has its background');
  // Wide characters (emoji, ideographs) in a row move none of the columns after them.
  const lefts = (await page.$$eval('pre > span', (spans) => spans.map((s) =>
    [...s.querySelectorAll('span.c')].map((c) => Math.round(c.getBoundingClientRect().left))))).filter((l) => l.length);
  check(lefts.length >= 4 && lefts.every((l) => JSON.stringify(l) === JSON.stringify(lefts[0])),
    `columns line up in every row: ${JSON.stringify(lefts)}`);
  await shot(page, 'spots-full.png');

  // Band panel: the 40 m box, then All.
  await clickAndReload(page, '#FilterBandButton');
  check(await page.$('form[name=BandFilterForm]') !== null, 'band panel shown');
  const band40 = await boxChecked(page, '40M').catch(() => null);
  check(band40 === true, `40M box shown ticked, got ${band40}`);
  await shot(page, 'spots-band-panel.png');
  await clickBoxAndReload(page, '40M');
  check(!(await callsOf(page)).includes('JA1XYZ'), '40 m cleared: JA1XYZ gone');
  check(await boxChecked(page, '40M') === false, '40M box shown cleared');
  await clickAndReload(page, '#BandAllButton');
  check((await callsOf(page)).includes('JA1XYZ'), 'all bands: JA1XYZ back');

  // Mode panel: FT8 off.
  await clickAndReload(page, '#FilterModeButton');
  await clickBoxAndReload(page, 'FT8');
  check(!(await callsOf(page)).includes('VK2AB'), 'FT8 cleared: VK2AB gone');
  await shot(page, 'spots-mode-panel.png');

  // Continent panel: AS off.
  await clickAndReload(page, '#FilterContButton');
  await clickBoxAndReload(page, 'AS');
  check(!(await callsOf(page)).includes('JA1XYZ'), 'AS cleared: JA1XYZ gone');
  check((await callsOf(page)).includes('K1ABC'), 'K1ABC stays');

  // Origin panel: None hides everything, All brings it back.
  await clickAndReload(page, '#FilterOrigButton');
  await clickAndReload(page, '#OrigNoneButton');
  check((await callsOf(page)).length === 0, 'no origin: no rows');
  await clickAndReload(page, '#OrigAllButton');
  check((await callsOf(page)).includes('K1ABC'), 'all origins: K1ABC back');

  // SQL panel: the fourth button chooses filter 3.
  await clickAndReload(page, '#FilterSQLButton');
  const sqlCaption = await page.$eval('#FilterSQLButton3', (b) => b.textContent);
  check(sqlCaption === 'Japan', `SQL button caption ${sqlCaption}`);
  await shot(page, 'spots-sql-panel.png');
  await clickAndReload(page, '#FilterSQLButton3');

  // Page settings: typed values are pending until Update.
  await clickAndReload(page, '#FilterConfigButton');
  await page.click('#SettingSpotCount', { clickCount: 3 });
  await page.type('#SettingSpotCount', '10');
  await page.click('#SettingInterval', { clickCount: 3 });
  await page.type('#SettingInterval', '2');
  await new Promise((r) => setTimeout(r, 300));  // the key-up posts are asynchronous
  await clickAndReload(page, '#SettingUpdateButton');
  check((await rowsOf(page)).length === 10, `10 rows after Update, got ${(await rowsOf(page)).length}`);
  check(await page.$eval('meta[http-equiv=Refresh]', (m) => m.content) === '120', 'refresh of 2 minutes');
  check(await page.$eval('#SettingSpotCount', (b) => b.value) === '10', 'settings box shows 10');
  await shot(page, 'spots-settings-panel.png');
  await clickAndReload(page, '#ConfigFilterHideButton');
  check(await page.$('form[name=SettingForm]') === null, 'panel hidden');

  // The small layout: five columns, the small button bar, no panel.
  await page.goto(`${base}/smallspots`, { waitUntil: 'load' });
  check((await callsOf(page)).includes('K1ABC'), 'small page shows K1ABC');
  check(await page.$('#FilterBandButton') === null, 'small page has no Band button');
  check(await page.$('#FilterCallButton') !== null, 'small page has the Call button');
  await shot(page, 'smallspots.png');
} catch (e) {
  failures.push(`error: ${e.stack || e}`);
} finally {
  await close();
}

for (const f of failures) console.log(`FAILED ${f}`);
console.log(`checks_failed=${failures.length}`);
process.exit(failures.length ? 1 : 0);
