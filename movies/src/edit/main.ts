// The editing movie ("koviFlashMake.swf"): the maker's working surface.
import { bridge } from "../shared/bridge";

const kovi = bridge();
document.body.textContent = "Kovi editing surface";
kovi.onAny((value, name) => console.info(`variable ${name}: ${value.length} characters`));
