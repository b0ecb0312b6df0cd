/*
 * Runs the exchange with the template-editor movie: variables set on the movie carry requests and
 * data to it, and its FSCommand events carry the answers back. The element list from the movie
 * fills m_elements and m_ticked, which grow together so that one line number indexes both. A
 * changed tick stays in m_ticked until the movie delivers the finished template; then unticked
 * lines are written into it as unused and the text is kept for Result(). Start comes first, and
 * the template is handed over once the movie has loaded.
 */
#include "Kovidesk/ui/TemplateEditorCore.h"

#include <cstdio>

#include "Kovidesk/base/AppPaths.h"
#include "Kovidesk/base/ModalServices.h"
#include "Kovidesk/flash/CommandMessage.h"
#include "Kovidesk/flash/HostMessages.h"
#include "Kovidesk/media/MediaFiles.h"
#include "Kovidesk/media/MediaImporter.h"
#include "Kovidesk/xml/XmlDocument.h"
#include "language/TextMarker.h"
#include "protocol/MakerProtocol.h"

namespace kovi {

namespace {
int ReadNumber(const std::string& text) { return static_cast<int>(ReadLeadingInteger(text)); }
}  // namespace

CTemplateEditorCore::CTemplateEditorCore(const AppPaths& paths, IModalServices& ui,
                                         CMediaImporter& media, IFlashMovie& movie,
                                         TemplateEditRequest request)
    : m_paths(paths), m_ui(ui), m_media(media), m_movie(movie), m_request(std::move(request)) {}

// The records go from the last to the first.
CTemplateEditorCore::~CTemplateEditorCore() {
  while (!m_elements.empty()) m_elements.pop_back();
}

void CTemplateEditorCore::Start() { m_movie.Movie(m_paths.TemplateEditorMovie()); }

void CTemplateEditorCore::OnMovieLoaded() {
  m_movie.SetVariable(
      var::kTempletData,
      TemplateLoadMessage(m_request.picturePath, m_request.flashPath, m_request.templetData));
}

CTemplateEditorCore::Outcome CTemplateEditorCore::OnFSCommand(const std::string& command,
                                                              const std::string& argument) {
  // Other commands, and messages with other names, are ignored and leave the editor running.
  if (command == fscommand::kOnGetTempletElements) {
    OnGetTempletElements(argument);
  } else if (command == fscommand::kMessage) {
    CCommandMessage message = ParseCommandMessage(argument, TempletData::Skip);
    if (message.name == command::kOnPicturePanelAddPic)
      AddPicture();
    else if (message.name == command::kOnGetTextColor)
      ChooseTextColour();
  } else if (command == fscommand::kOnTempletOk) {
    OnTempletOk(argument);
    return Outcome::Finished;
  }
  return Outcome::Continue;
}

void CTemplateEditorCore::OnGetTempletElements(const std::string& text) {
  CXmlDocument list;
  list.Parse(text);
  list.ResetPosition();
  list.FindNext();
  list.EnterElement();
  if (list.FindNext(desc::element::kElements)) {
    list.EnterElement();
    int number = 0;
    while (list.FindNext(desc::element::kElement)) {
      // The type is an attribute of the element itself, so it is read before entering; the
      // remaining values sit on the common-attribute child.
      const int type = ReadNumber(list.GetAttribute(desc::attribute::kElementType));
      list.EnterElement();
      if (list.FindNext(desc::element::kCommonAttribute)) {
        auto record = std::make_unique<CElementInfo>();
        record->m_nElementType = type;
        record->m_strElementName = list.GetAttribute(desc::attribute::kElementName);
        record->m_strMetadataIdentifier = list.GetAttribute(desc::attribute::kMetadataIdentifier);
        record->m_nHeight = ReadNumber(list.GetAttribute(desc::attribute::kHeight));
        record->m_nWidth = ReadNumber(list.GetAttribute(desc::attribute::kWidth));
        record->m_nX = ReadNumber(list.GetAttribute(desc::attribute::kX));
        record->m_nY = ReadNumber(list.GetAttribute(desc::attribute::kY));
        record->m_strReserve = list.GetAttribute(desc::attribute::kReserve);
        record->m_nIndex = number++;
        m_elements.push_back(std::move(record));
        // Added in step with the record, because every line lookup expects both vectors to have
        // the same length.
        m_ticked.push_back(true);
      }
      list.LeaveElement();
    }
    list.LeaveElement();
  }
  // Has to follow the loop, since it can only untick lines that already exist.
  UntickUnusedLines();
}

// The given template's elements are matched to the lines by position.
void CTemplateEditorCore::UntickUnusedLines() {
  // Without a given template every line stays ticked.
  if (m_request.templetData.empty()) return;
  CXmlDocument data;
  data.Parse(m_request.templetData);
  data.ResetPosition();
  data.FindNext();
  data.EnterElement();
  if (!data.FindNext(desc::element::kElements)) return;
  data.EnterElement();
  // The third element of the template with a use flag of "0" clears m_ticked[2]. Any other value,
  // or a missing block, leaves the tick alone, and elements beyond the last line are passed over.
  for (size_t line = 0; data.FindNext(desc::element::kElement); ++line) {
    data.EnterElement();
    if (data.FindNext(desc::element::kCommonAttribute) &&
        data.GetAttribute(desc::attribute::kIsUse) == "0" && line < m_ticked.size()) {
      m_ticked[line] = false;
    }
    data.LeaveElement();
  }
}

void CTemplateEditorCore::OnTempletOk(const std::string& text) {
  // Stored before parsing, so the early return below still leaves a result.
  m_strResult = text;
  CXmlDocument result;
  if (!result.Parse(m_strResult)) return;  // taken back unchanged
  result.ResetPosition();
  result.FindNext();
  result.EnterElement();
  if (result.FindNext(desc::element::kElements)) {
    result.EnterElement();
    while (result.FindNext(desc::element::kElement)) {
      result.EnterElement();
      if (result.FindNext(desc::element::kCommonAttribute)) {
        const std::string key = result.GetAttribute(desc::attribute::kMetadataIdentifier);
        // Here the lines are found by metadata identifier, not by position. The first line with
        // that identifier decides, and an element that matches no line is left as it came.
        for (size_t line = 0; line < m_elements.size(); ++line) {
          if (m_elements[line]->m_strMetadataIdentifier != key) continue;
          // Only "0" is ever written: a ticked line keeps whatever flag the movie delivered.
          if (!m_ticked[line]) result.SetAttribute(desc::attribute::kIsUse, "0");
          break;
        }
      }
      result.LeaveElement();
    }
  }
  m_strResult = result.GetText();
}

void CTemplateEditorCore::OnSelectLine(int line) {
  if (line < 0 || line >= LineCount() || line == m_nLastSel) return;
  m_nLastSel = line;
  const CElementInfo& record = Element(line);
  // A type outside 1 to 3 sends no edit type, only the item number below.
  switch (record.m_nElementType) {
    case 1:
      m_movie.SetVariable(var::kEditType, std::to_string(edittype::kPicture.id));
      break;
    case 2:
      m_movie.SetVariable(var::kEditType, std::to_string(edittype::kText.id));
      break;
    case 3:
      m_movie.SetVariable(var::kEditType, std::to_string(edittype::kTemplateElement.id));
      break;
    default:
      break;
  }
  m_movie.SetVariable(var::kEditItemMessage, std::to_string(record.m_nIndex));
}

void CTemplateEditorCore::RequestPreview() {
  m_movie.SetVariable(var::kPriviewType, request::kPriview);
}

// Only asks for the result: the movie answers with the kOnTempletOk command, which OnFSCommand
// turns into Outcome::Finished.
void CTemplateEditorCore::RequestFinish() {
  m_movie.SetVariable(var::kPriviewType, request::kOnTempletOk);
}

bool CTemplateEditorCore::ConfirmCancel() { return m_ui.AskYesNo(kLeaveTemplateEditorQuestion); }

const std::string& CTemplateEditorCore::LineText(int line) const {
  return Element(line).m_strElementName;
}

bool CTemplateEditorCore::IsTicked(int line) const {
  // at() throws std::out_of_range for a bad line; -1 becomes a huge size_t and is caught the same
  // way.
  return m_ticked.at(static_cast<size_t>(line));
}

void CTemplateEditorCore::SetTicked(int line, bool ticked) {
  m_ticked.at(static_cast<size_t>(line)) = ticked;
}

// Only the first chosen picture goes into the template.
void CTemplateEditorCore::AddPicture() {
  FileDialogSpec dialog;
  dialog.title = N_("添加图片");
  dialog.filter = N_("所有支持图片(*.jpg,*.gif,*.png)|*.gif;*.jpg;*.png||");
  dialog.initialFolder = m_paths.ResourcesFolder() + "pictureLib";
  dialog.multiple = true;
  std::vector<std::string> chosen = m_ui.ChooseFilesToOpen(dialog);
  if (chosen.empty()) return;
  const std::string& file = chosen.front();
  // Kept or replaced, the library holds a picture of that name afterwards.
  m_media.CopyIntoLibrary(file, "pictureLib");
  // The movie is told the place in the library, with a backslash, and not the path the author
  // picked from.
  m_movie.SetVariable(var::kAddFile, OneParameterMessage(command::kAddPicturePanePic,
                                                         "pictureLib\\" + media::FileNameOf(file)));
}

void CTemplateEditorCore::ChooseTextColour() {
  std::optional<Rgb> colour = m_ui.ChooseColour();
  if (!colour) return;
  char value[16];
  // Writes two hex digits per channel, so 255, 128, 0 becomes "0Xff8000": eight characters and the
  // terminator, which fit the buffer.
  std::snprintf(value, sizeof value, "0X%02x%02x%02x", colour->red, colour->green, colour->blue);
  // Uses the same variable as an added picture; the command name inside the message tells the two
  // apart.
  m_movie.SetVariable(var::kAddFile,
                      OneParameterMessage(command::kOnCharacterPanelColorChange, value));
}

}  // namespace kovi
