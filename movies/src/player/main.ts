// The player movie in its four forms: the whole magazine, the page being edited, the cover alone
// (drawn for the cover picture), and the movie inside a published magazine.
import { bridge } from "../shared/bridge";

const form = KOVI_PLAYER_FORM || "magazine";
const kovi = bridge();
document.body.textContent = `Kovi player (${form})`;
if (form === "cover") kovi.fscommand("koviDrawn", "");
