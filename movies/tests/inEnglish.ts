// Imported first by the tests that read the movies' words in English: the language is chosen
// before any module under test is loaded.
import { setLanguage } from "../src/shared/i18n";

setLanguage("en");
