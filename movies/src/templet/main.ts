// The page-template editor movie ("koviFlashTemplete.swf"), shown by the maker's template dialog.
import "./templet.css";
import { bridge, Variables } from "../shared/bridge";
import { loadXmlText } from "../shared/xmlText";
import { TempletSession } from "./session";
import { TempletView } from "./view";
import { htmlLang } from "../shared/i18n";
import { exposeTempletSessionForTests } from "../shared/testHooks";

const kovi = bridge();
const session = new TempletSession({
  fscommand: (command, argument) => kovi.fscommand(command, argument),
  loadText: (path) => loadXmlText(path),
});
kovi.on(Variables.templetData, (value) => void session.onTempletData(value));
kovi.on(Variables.editItemMessage, (value) => session.onEditItem(value));
kovi.on(Variables.addFile, (value) => session.onAddFile(value));
kovi.on(Variables.priviewType, (value) => session.onPriviewType(value));
document.documentElement.lang = htmlLang();
new TempletView(document.body, session);
exposeTempletSessionForTests(session);
