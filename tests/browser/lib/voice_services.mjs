// Local stand-ins for the online services a spoken turn reaches through the real server: the
// voice (answers every /translate_tts after a set delay and counts what it was asked) and the
// free text service (answers the chat request with a set reply).
import { createServer } from 'node:http';

function listen(server) {
  return new Promise((ok) => server.listen(0, '127.0.0.1', () => ok(`http://127.0.0.1:${server.address().port}`)));
}

// The voice: "MP3:<text>" padded with spaces past the server's smallest accepted audio, after
// `delayMs`; `hold(text)` keeps that text's answers back until the function it returns is
// called. `asked` lists the texts in arrival order, `answered` those whose answer was sent.
export async function startVoice({ delayMs = 250 } = {}) {
  const voice = { asked: [], answered: [], delayMs, url: '', held: new Map() };
  voice.hold = (text) => {
    let release;
    voice.held.set(text, new Promise((ok) => { release = ok; }));
    return () => { voice.held.delete(text); release(); };
  };
  const server = createServer(async (req, res) => {
    const q = new URL(req.url, 'http://x').searchParams.get('q') ?? '';
    voice.asked.push(q);
    await new Promise((ok) => setTimeout(ok, voice.delayMs));
    if (voice.held.has(q)) await voice.held.get(q);
    const body = Buffer.from(('MP3:' + q).padEnd(600, ' '));
    res.writeHead(200, { 'Content-Type': 'audio/mpeg', 'Content-Length': body.length });
    res.end(body);
    voice.answered.push(q);
  });
  voice.url = await listen(server);
  voice.close = () => new Promise((ok) => { server.closeAllConnections(); server.close(ok); });
  return voice;
}

// The free text service: every chat request gets `chat.reply` (changeable between turns).
export async function startTextService(reply = '') {
  const chat = { reply, asked: 0, url: '' };
  const server = createServer((req, res) => {
    req.resume();
    req.on('end', () => {
      chat.asked++;
      const body = JSON.stringify({ choices: [{ message: { role: 'assistant', content: chat.reply } }] });
      res.writeHead(200, { 'Content-Type': 'application/json' });
      res.end(body);
    });
  });
  chat.url = await listen(server);
  chat.close = () => new Promise((ok) => { server.closeAllConnections(); server.close(ok); });
  return chat;
}

// The server settings that point it at the stand-ins (Gemini at a closed port: no key anyway).
export function voiceEnv(voice, chat) {
  const env = { YARO_TTS_SITE: voice.url, YARO_GEMINI_API: 'http://127.0.0.1:9' };
  if (chat) Object.assign(env, { YARO_TEXT_SERVICE: chat.url, YARO_TEXT_SERVICE_DOMAIN: 'textservice.test' });
  return env;
}

// Padded audio as the page's audio stand-in logs it: "MP3:<text>" and the padding.
export const heard = (text) => ('MP3:' + text).padEnd(600, ' ');
