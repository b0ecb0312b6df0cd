// Page-template elements: made, filled from the template editor, and sent to it.
import { readTemplate, TEMPLATE_ROOT, writeTemplate } from "../templet";
import type { TemplateData } from "../templet";
import { firstChild, parseXml, serializeXml } from "../xml";
import type { XmlElement } from "../xml";
import { buildCommandMessage } from "../command";
import { CommandName, DescriptionElement, DescriptionElementType, Param } from "@generated/protocol";
import { newElement } from "./make";
import type { Magazine, PageElement } from "./types";

/** A page-template element covering the whole page, holding the template data. */
export function newTemplateElement(m: Magazine, file: string, template: TemplateData): PageElement {
  const e = newElement(DescriptionElementType.pageTemplate, { x: 0, y: 0, width: m.pageWidth, height: m.pageHeight }, file);
  return { ...e, template };
}

/**
 * Puts the template editor's finished data (the maker's "onAddTempletData" value) into a
 * page-template element. Data that cannot be read changes nothing and returns false.
 */
export function applyTemplateResult(e: PageElement, data: string): boolean {
  let root: XmlElement;
  try {
    root = parseXml(data).root;
  } catch {
    return false;
  }
  if (!firstChild(root, DescriptionElement.elements)) return false;
  // The template group is always written under the name the maker looks for.
  e.template = readTemplate(root.name === TEMPLATE_ROOT ? root : { ...root, name: TEMPLATE_ROOT });
  return true;
}

/** The template data to send with "onEditPageTemplet" for a page-template element. */
export function templateDataOf(e: PageElement): string {
  return e.template ? serializeXml({ prolog: [], root: writeTemplate(e.template), epilog: [] }) : "";
}

/**
 * The "message" the editing movie raises to have a page-template element edited in the maker's
 * template editor: the template file, the page's background picture, and the element's data.
 */
export function editTemplateMessage(e: PageElement, pagePicture = ""): string {
  return buildCommandMessage(
    CommandName.onEditPageTemplet,
    [
      { name: Param.picturePath, value: pagePicture },
      { name: Param.flashPath, value: e.name },
    ],
    templateDataOf(e),
  );
}
