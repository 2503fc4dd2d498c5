// Prints the Egyptian-method prayer times of adhan for places and days given on stdin, one
// "latitude longitude year month day" per line; out: the six times (Fajr, sunrise, Dhuhr, Asr,
// Maghrib, Isha) in epoch milliseconds, "-" when adhan has none.
process.env.TZ = 'UTC';
const { CalculationMethod, Coordinates, PrayerTimes } = await import('adhan');
import { createInterface } from 'node:readline';

const params = CalculationMethod.Egyptian();
const lines = [];
for await (const line of createInterface({ input: process.stdin })) {
  const [lat, lng, y, m, d] = line.trim().split(/\s+/).map(Number);
  if (Number.isNaN(lat)) continue;
  const t = new PrayerTimes(new Coordinates(lat, lng), new Date(y, m - 1, d), params);
  const ms = [t.fajr, t.sunrise, t.dhuhr, t.asr, t.maghrib, t.isha].map((x) =>
    x && !Number.isNaN(x.getTime()) ? String(x.getTime()) : '-');
  lines.push(ms.join(' '));
}
process.stdout.write(lines.join('\n') + '\n');
