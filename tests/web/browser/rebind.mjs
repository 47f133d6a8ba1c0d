// A page of another site whose name resolves to this machine (DNS rebinding):
// chromium maps rebind.example to 127.0.0.1, the page itself is served by
// request interception as the other site's server would, and its script
// posts a command and reads the spots page from "its own" origin.
// Usage: node rebind.mjs <port>. Prints the statuses its requests got as
// one JSON line, "result=" first.
import { launchChromium } from './chromium.mjs';

const [port] = process.argv.slice(2);
const origin = `http://rebind.example:${port}`;
const { browser, close } = await launchChromium([
  '--host-resolver-rules=MAP rebind.example 127.0.0.1',
  // Chromium's own local-network checks would stop the page before the server is asked;
  // the server must hold against browsers without them, and pages that step around them.
  '--disable-features=PrivateNetworkAccessSendPreflights,PrivateNetworkAccessRespectPreflightResults,' +
      'BlockInsecurePrivateNetworkRequests,LocalNetworkAccessChecks,LocalNetworkAccessChecksWarn',
]);

const attack = `<!DOCTYPE html><html><body><script>
async function run() {
  const post = await fetch('/SpotFilter?button=bandnone', { method: 'POST' }).then((r) => r.status, (e) => String(e));
  const read = await fetch('/spots').then((r) => r.status, (e) => String(e));
  document.title = JSON.stringify({ post, read });
}
run();
</script></body></html>`;

let result = { error: 'no result' };
try {
  const page = await browser.newPage();
  await page.setRequestInterception(true);
  page.on('request', (request) => {
    if (request.url() === `${origin}/attack`) request.respond({ status: 200, contentType: 'text/html', body: attack });
    else request.continue();
  });
  page.on('requestfailed', (r) => console.log(`failed ${r.url()} ${r.failure()?.errorText}`));
  await page.goto(`${origin}/attack`, { waitUntil: 'load' });
  await page.waitForFunction(() => document.title.startsWith('{'), { timeout: 20000 });
  result = JSON.parse(await page.title());
} catch (e) {
  result = { error: String(e.stack || e) };
} finally {
  await close();
}
console.log(`result=${JSON.stringify(result)}`);
