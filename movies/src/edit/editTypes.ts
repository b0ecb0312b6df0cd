// Which panel the movie shows, kept in step with the maker's edit-type bar both ways: the maker
// sets "editType", and every other change (the movie's rail, a selection that opens an element's
// panel, a text edited in place) is raised as onEditTypeChange with the new type.

import { EditType, FsCommand } from "@generated/protocol";
import type { FsCommandName } from "@generated/protocol";
import { Variables } from "../shared/bridge";
import type { EditorStore } from "./store";

/** The panel a single selected element opens, unless the panel shown applies to any element. */
export const PANEL_OF_TYPE: Record<string, number> = {
  picture: EditType.picture,
  text: EditType.text,
  flash: EditType.flash,
  spceffectFlash: EditType.flash,
  video: EditType.video,
  audio: EditType.audio,
  button: EditType.button,
  pageTemplet: EditType.pageTemplate,
};
const PANELS_FOR_ANY_ELEMENT = new Set<number>([EditType.ordering, EditType.effects]);

export class EditTypes {
  /** The type the maker is known to show as checked. */
  private agreed: number;
  private lastSelection = "";
  private fromMaker = false;

  constructor(
    private readonly store: EditorStore,
    private readonly fscommand: (command: FsCommandName, argument: string) => void,
  ) {
    this.agreed = store.view.editType;
    store.subscribe(() => this.update());
  }

  /** Runs the maker's request `name`: a type the maker sets is not reported back to it. */
  fromHost(name: string, handle: () => void): void {
    if (name !== Variables.editType) return handle();
    this.fromMaker = true;
    try {
      handle();
    } finally {
      this.fromMaker = false;
      this.agreed = this.store.view.editType;
    }
  }

  private update(): void {
    const view = this.store.view;
    const selection = view.selection.join(",");
    if (selection !== this.lastSelection) {
      this.lastSelection = selection;
      const only = this.store.selectedElements();
      const type = only.length === 1 ? PANEL_OF_TYPE[only[0]!.type] : undefined;
      // Set in place: the listeners after this one see the panel of the new selection.
      if (type !== undefined && !PANELS_FOR_ANY_ELEMENT.has(view.editType)) view.editType = type;
    }
    if (view.editType === this.agreed) return;
    this.agreed = view.editType;
    if (!this.fromMaker) this.fscommand(FsCommand.onEditTypeChange, String(view.editType));
  }
}
