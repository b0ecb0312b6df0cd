// The one interface through which the maker's logic asks the author anything or shows a modal
// window. The application implements it with real dialogs; tests answer it from a script.
// Nothing behind this header may include a GUI toolkit header.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "language/TextMarker.h"

namespace kovi {

// Caption of every message box of the maker.
inline constexpr const char* kMakerTitle = N_("制作器");

enum class MessageIcon { None, Information, Warning, Error };

// The author's answer to a question. Cancel is also what a box closed without an answer gives
// (its title bar's close button, Escape): such a box must leave everything as it was.
enum class Reply { Yes, No, Cancel };

struct Question {
  std::string text;
  std::string yesLabel = N_("是");
  std::string noLabel = N_("否");
  std::string cancelLabel;  // empty: no third button
  std::string caption = kMakerTitle;
};

struct FileDialogSpec {
  std::string title;
  std::string filter;         // "description|patterns|...||" notation
  std::string initialFolder;  // empty: the system's choice
  bool multiple = false;      // several files may be chosen
  bool mustExist = true;      // open dialogs only
  std::string initialName;    // save dialogs: the file name filled in, empty for none
};

struct Rgb {
  uint8_t red = 0, green = 0, blue = 0;
};

// What the page-template editor is started with, and gives back on OK.
struct TemplateEditRequest {
  std::string picturePath;  // library-relative
  std::string flashPath;    // library-relative template movie
  std::string templetData;  // the template's XML data
};

// What the publish settings dialog gives back when the author confirms it.
struct PublishSettings {
  std::string fileName;    // as typed or chosen; the ".exe" rule is applied by the caller
  std::string iconPath;    // ".ico" file, empty for none
  std::string categoryId;  // second-level category id
  std::string introduction;
  std::string language;  // the magazine's language tag ("en", "zh-CN"), empty: guessed
};

// What the short dialog of 插入 → PDF文档… gives back.
struct PdfImportChoice {
  bool replaceAll =
      false;             // the PDF's pages become the whole magazine; else after the current page
  std::string pages;     // a page range ("2-5"); empty: every page
  bool spreads = false;  // each wide PDF page is a two-page spread, split in halves
};

class IModalServices {
 public:
  virtual ~IModalServices() = default;

  // A message box with an OK button.
  virtual void ShowMessage(const std::string& text, MessageIcon icon = MessageIcon::None,
                           const std::string& caption = kMakerTitle) = 0;
  // A message with a text the author can select and copy (a path, licence notices) below it, and
  // an OK button. Without a box of its own, one message holding both.
  virtual void ShowSelectableText(const std::string& text, const std::string& selectable,
                                  const std::string& caption = kMakerTitle) {
    ShowMessage(text + "\n" + selectable, MessageIcon::Information, caption);
  }
  // A message box with Yes and No buttons; true for Yes.
  virtual bool AskYesNo(const std::string& text, const std::string& caption = kMakerTitle) = 0;
  // A question where closing the box without an answer must change nothing.
  virtual Reply Ask(const Question& question) {
    return AskYesNo(question.text, question.caption) ? Reply::Yes : Reply::No;
  }

  // Open dialog: the chosen full paths in the dialog's order, empty when cancelled.
  virtual std::vector<std::string> ChooseFilesToOpen(const FileDialogSpec& dialog) = 0;
  // Save dialog: the chosen full path, nothing when cancelled.
  virtual std::optional<std::string> ChooseFileToSave(const FileDialogSpec& dialog) = 0;
  // Colour dialog starting at black: the colour, nothing when cancelled.
  virtual std::optional<Rgb> ChooseColour() = 0;

  // The page-template editor, modal: the finished template data on OK, nothing otherwise.
  virtual std::optional<std::string> EditPageTemplate(const TemplateEditRequest& request) = 0;
  // The publish settings dialog, modal: the settings on confirm, nothing otherwise.
  virtual std::optional<PublishSettings> AskPublishSettings() = 0;
  // The PDF import's options for the document named, which has pageCount pages; nothing when
  // cancelled. Without a dialog of its own: nothing.
  virtual std::optional<PdfImportChoice> AskPdfImport(const std::string& /*fileName*/,
                                                      int /*pageCount*/) {
    return std::nullopt;
  }
  // A password typed by the author (shown hidden) after text; nothing when cancelled.
  virtual std::optional<std::string> AskPassword(const std::string& /*text*/) {
    return std::nullopt;
  }

  // Long work (saving, opening, publishing): BeginProgress says what it is,
  // ReportProgress how far it has got (done of total units; total 0 when not known), EndProgress
  // that it is over. Begin and End come in pairs and may nest; only the outermost text is shown.
  // The defaults show nothing.
  virtual void BeginProgress(const std::string& /*text*/) {}
  virtual void ReportProgress(uint64_t /*done*/, uint64_t /*total*/) {}
  virtual void EndProgress() {}
  // True once the author has given the long work up (the progress window's 取消). The work looks
  // at it in its loops and stops, leaving behind what was there before it began.
  virtual bool CancelRequested() const { return false; }
};

// Begin and End of long work around a scope.
class ProgressScope {
 public:
  ProgressScope(IModalServices& ui, const std::string& text) : m_ui(ui) { ui.BeginProgress(text); }
  ~ProgressScope() { m_ui.EndProgress(); }
  ProgressScope(const ProgressScope&) = delete;
  ProgressScope& operator=(const ProgressScope&) = delete;

 private:
  IModalServices& m_ui;
};

}  // namespace kovi
