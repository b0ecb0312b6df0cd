// Which addresses a magazine's button may open outside it: an http or https address with a host,
// or a mailto address with a recipient; the scheme in any case, no spaces or control characters
// anywhere. The desktop programs ask the same of every address a movie hands them (OutsideLink.h).
export function isOutsideLink(address: string): boolean {
  if (/[\u0000-\u0020\u007f]/.test(address)) return false;
  const web = /^https?:\/\/(.)/i.exec(address);
  if (web) return !"/?#".includes(web[1]);
  return /^mailto:./i.test(address);
}
