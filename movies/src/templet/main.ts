// The page-template editor movie ("koviFlashTemplete.swf").
import { bridge } from "../shared/bridge";

bridge();
document.body.textContent = "Kovi page template editor";
