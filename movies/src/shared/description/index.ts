// The magazine description ("koviInfo.xml"): read into plain records the movies work on, written
// back with everything this version does not know carried through where it was. The vocabulary is
// documented in docs/description-format.md.
export * from "./types";
export { parseMagazine, readMagazineElement } from "./read";
export { KEPT_PAGE_RECORDS, parseMagazineLazily, parseMagazineLazilyByPage, parseMagazineWithPagesToCome } from "./readLazily";
export type { LazyMagazine } from "./readLazily";
export { serializeMagazine, writeMagazineElement, writePage } from "./write";
export { newElement, newId, newMagazine, newPage } from "./make";
export { allPages, pageByRef, referencedFiles } from "./lookup";
export { applyTemplateResult, editTemplateMessage, newTemplateElement, templateDataOf } from "./pageTemplates";
