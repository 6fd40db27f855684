// The tests' identity provider (tests/support, the local_identity_provider program) and a
// stand-in for Google Identity Services' JavaScript API: no Google account can exist here.
// The stand-in is served in place of Google's script, with the object shape the page calls
// (google.accounts.id.initialize, prompt, cancel); its prompt hands the page's client id and
// nonce to this suite, which answers with a token of the provider, or closes the prompt.
import { spawn } from 'node:child_process';
import { createInterface } from 'node:readline';

export const GOOGLE_SCRIPT = 'https://accounts.google.com/gsi/client';

const STAND_IN = `
window.google = { accounts: { id: {
  initialize: function (config) { this.config = config; },
  prompt: function (listener) {
    var config = this.config;
    window.tivrelIdentityAnswer = function (token) {
      if (token) { config.callback({ credential: token, select_by: 'user' }); return; }
      listener({ isNotDisplayed: function () { return false; },
                 isSkippedMoment: function () { return false; },
                 isDismissedMoment: function () { return true; },
                 getDismissedReason: function () { return 'cancel_called'; } });
    };
    window.tivrelIdentityAsked(JSON.stringify({ clientId: config.client_id, nonce: config.nonce }));
  },
  cancel: function () {},
} } };
`;

export class IdentityProvider {
  /// Starts the provider program for this client id and account ({subject, name, email}).
  static async start(program, clientId, account) {
    const child = spawn(program, ['--client-id', clientId, '--subject', account.subject,
      '--name', account.name, '--email', account.email], { stdio: ['pipe', 'pipe', 'inherit'] });
    process.once('exit', () => child.kill('SIGKILL'));
    const lines = createInterface({ input: child.stdout })[Symbol.asyncIterator]();
    const first = await lines.next();
    if (first.done) throw new Error('the identity provider did not start');
    const { issuer, keysUrl } = JSON.parse(first.value);
    return new IdentityProvider(child, lines, issuer, keysUrl);
  }

  constructor(child, lines, issuer, keysUrl) {
    this.child = child;
    this.lines = lines;
    this.issuer = issuer;
    this.keysUrl = keysUrl;
  }

  /// An ID token for the account with these claims added.
  async token(claims) {
    this.child.stdin.write(`${JSON.stringify(claims)}\n`);
    const next = await this.lines.next();
    if (next.done || next.value.startsWith('error:')) throw new Error(`no token: ${next.value}`);
    return next.value;
  }

  close() {
    this.child.stdin.end();
  }
}

/// Serves the stand-in in place of Google's script on `page`, and answers each prompt with
/// what `answer({clientId, nonce})` gives: a token, or null to close the prompt. Returns the
/// list of the prompts' requests, in order.
export async function standInForGoogle(page, answer) {
  const asked = [];
  page.connection.listeners.add(async (message) => {
    if (message.sessionId !== page.sessionId) return;
    if (message.method === 'Fetch.requestPaused') {
      await page.send('Fetch.fulfillRequest', {
        requestId: message.params.requestId, responseCode: 200,
        responseHeaders: [{ name: 'Content-Type', value: 'text/javascript' }],
        body: Buffer.from(STAND_IN).toString('base64'),
      });
    }
    if (message.method === 'Runtime.bindingCalled' && message.params.name === 'tivrelIdentityAsked') {
      const request = JSON.parse(message.params.payload);
      asked.push(request);
      const token = await answer(request);
      await page.evaluate(`window.tivrelIdentityAnswer(${JSON.stringify(token)})`);
    }
  });
  await page.send('Fetch.enable', { patterns: [{ urlPattern: `${GOOGLE_SCRIPT}*` }] });
  await page.send('Runtime.addBinding', { name: 'tivrelIdentityAsked' });
  return asked;
}
