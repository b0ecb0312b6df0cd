// Sharing the page being read: where the browser offers sharing (phones), its own sheet with the
// page's address (`#p=N`); elsewhere, or when that sheet fails, the address is copied.

/** The parts of navigator sharing needs (a fake in tests). */
export interface SharingNavigator {
  share?(data: { title?: string; url?: string }): Promise<void>;
  clipboard?: { writeText(text: string): Promise<void> };
}

export type ShareResult = "shared" | "copied" | "cancelled" | "failed";

export async function shareAddress(address: string, title: string, nav: SharingNavigator): Promise<ShareResult> {
  if (typeof nav.share === "function") {
    try {
      await nav.share({ title: title || undefined, url: address });
      return "shared";
    } catch (e) {
      // The reader closed the sheet: nothing more to do.
      if (e instanceof Error && e.name === "AbortError") return "cancelled";
    }
  }
  try {
    if (!nav.clipboard) return "failed";
    await nav.clipboard.writeText(address);
    return "copied";
  } catch {
    return "failed";
  }
}
