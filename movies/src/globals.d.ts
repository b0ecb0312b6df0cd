/** Which form of the player a build makes: set by the build for each player output. */
declare const KOVI_PLAYER_FORM: "" | "magazine" | "page" | "cover" | "published" | "web";
