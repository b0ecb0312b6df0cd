// Imported first by the tests that read the movies' words in Chinese, whatever the machine's
// language: chosen before any module under test is loaded.
import { setLanguage } from "../src/shared/i18n";

setLanguage("zh");
