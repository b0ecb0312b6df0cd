/** Which form of the player a build makes: set by the build for each player output. */
declare const KOVI_PLAYER_FORM: "" | "magazine" | "page" | "cover" | "published" | "web";
/** The English catalogue the build lays into each movie: msgid to msgstr (plurals: both forms). */
declare const KOVI_CATALOGUE: Record<string, string | string[]> | undefined;
