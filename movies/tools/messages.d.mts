// Types of tools/messages.mjs for the TypeScript tests that use it.
export interface SourceMessage {
  msgid: string;
  plural?: string;
  line: number;
}
export interface BareLiteral {
  text: string;
  line: number;
}
export interface PoEntry {
  msgid: string;
  plural?: string;
  msgctxt?: string;
  msgstr: string[];
  fuzzy: boolean;
  line: number;
}
export function unquote(literal: string): string;
export function scanSource(text: string): { messages: SourceMessage[]; bare: BareLiteral[] };
export function sourceFiles(dir: string, under?: string): Promise<string[]>;
export function sourceMessages(
  dir: string,
  all?: Map<string, { plural?: string; where: string[] }>,
): Promise<Map<string, { plural?: string; where: string[] }>>;
export function parsePo(text: string, name?: string): PoEntry[];
export function catalogueFor(entries: PoEntry[], messages: Map<string, unknown>): Record<string, string | string[]>;
