// The web player reads XML with the browser's own parser (shared/xml.ts takes it wherever there is
// one): the library that stands in for it elsewhere is left out of the page's script.
export class DOMParser {
  constructor() {
    throw new Error("this page reads XML with the browser's own parser");
  }
}
