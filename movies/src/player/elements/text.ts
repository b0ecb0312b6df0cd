import { applyTextStyle } from "../../shared/render-template";
import { div, type ElementRenderer } from "./parts";

// Text stays real text: selectable, searchable and read out.
export const drawText: ElementRenderer = (e, body) => {
  const text = div("k-text", body);
  applyTextStyle(text, e.text);
  text.textContent = e.text.content;
};
