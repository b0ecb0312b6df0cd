/*
 * Supplies toolbar pictures as SVG text. A command id is looked up in a fixed table that holds
 * just the inner shapes, and a shared wrapper puts them into a complete document with common
 * stroke settings. The application icon is a whole document of its own and does not pass through
 * the wrapper.
 */
#include "Kovidesk/ui/ToolbarPictures.h"

#include "Kovidesk/shell/MainFrameCore.h"
#include "Kovidesk/ui/CommandTable.h"

namespace kovi::ui {

namespace {

// Every drawing is made on a 24 x 24 grid in the frame's dark blue and one accent colour.
std::string Svg(const char* body) {
  // Shapes inherit the attributes of the root element, so a body names only what differs: a path
  // without a fill is drawn as an outline, and the plus sign of kAddPage sets its own stroke width
  // of 2.4. The leading std::string is needed because two char pointers cannot be joined with +.
  return std::string(
             "<svg xmlns='http://www.w3.org/2000/svg' width='24' height='24' viewBox='0 0 24 24' "
             "fill='none' stroke='#1c3159' stroke-width='1.6' stroke-linejoin='round' "
             "stroke-linecap='round'>") +
         body + "</svg>";
}

// Pairs a command id with the shapes that go inside the svg element. The body points to a string
// literal, so nothing has to be freed.
struct Drawing {
  int id;
  const char* body;
};

// Within a body, later shapes paint over earlier ones, so a filled background such as the white
// frame of kEditPicture has to come first. Coordinates must leave room for the stroke inside the
// 24 units: the arc of kUndo starts at y 11 and ends 12 lower at 23, and half of the 1.6 stroke
// takes it to 23.8.
const Drawing kDrawings[] = {
    {cmd::kNew, "<path d='M6 3h8l4 4v14H6z' fill='#fff'/><path d='M14 3v4h4'/>"},
    {cmd::kOpen, "<path d='M3 7h6l2 2h10v11H3z' fill='#f6d57a'/>"},
    {cmd::kSave, "<path d='M4 4h13l3 3v13H4z' fill='#7aa7e0'/><path d='M8 4v5h7V4M7 20v-6h10v6'/>"},
    {cmd::kSaveAs,
     "<path d='M4 4h13l3 3v13H4z' fill='#9dc1ea'/><path d='M8 4v5h7V4'/><path d='M10 17l6-6 2 2-6 "
     "6h-2z' fill='#fff'/>"},
    {cmd::kExit, "<path d='M10 4H5v16h5'/><path d='M14 8l4 4-4 4M8 12h10'/>"},
    {cmd::kUndo, "<path d='M9 6L4 11l5 5'/><path d='M4 11h10a6 6 0 0 1 0 12h-3'/>"},
    {cmd::kRedo, "<path d='M15 6l5 5-5 5'/><path d='M20 11H10a6 6 0 0 0 0 12h3'/>"},
    {cmd::kEditPicture,
     "<rect x='3' y='5' width='18' height='14' fill='#fff'/><path d='M4 18l5-6 4 4 3-3 4 5z' "
     "fill='#5aa25a'/><circle cx='16' cy='9' r='1.6' fill='#f0b400'/>"},
    {cmd::kEditText, "<path d='M5 5h14M12 5v15M9 20h6' stroke-width='2.4'/>"},
    {cmd::kEditFlash, "<path d='M13 2L5 13h6l-2 9 8-12h-6z' fill='#e0453a'/>"},
    {cmd::kEditPageTemplate,
     "<rect x='4' y='3' width='16' height='18' fill='#fff'/><rect x='6' y='5' width='12' "
     "height='5' fill='#b8d0f0'/><rect x='6' y='12' width='5' height='7' fill='#b8d0f0'/><path "
     "d='M13 13h5M13 16h5M13 19h4'/>"},
    {cmd::kEditVideo,
     "<rect x='3' y='5' width='18' height='14' fill='#333a48'/><path d='M10 9v6l5-3z' fill='#fff' "
     "stroke='#fff'/>"},
    {cmd::kEditAudio,
     "<path d='M9 18V6l10-2v12'/><circle cx='7' cy='18' r='2.5' fill='#1c3159'/><circle cx='17' "
     "cy='16' r='2.5' fill='#1c3159'/>"},
    {cmd::kEditDoodle,
     "<path d='M3 16c3-6 5 2 8-3s4 4 6 0 2-5 4-3'/><path d='M16 4l4 4-9 9H7v-4z' fill='#f6d57a'/>"},
    {cmd::kEditEffects,
     "<path d='M12 2l2.6 6.3 6.8.5-5.2 4.4 1.6 6.6L12 16.2 6.2 19.8l1.6-6.6L2.6 8.8l6.8-.5z' "
     "fill='#f0b400'/>"},
    {cmd::kEditOrdering, "<path d='M8 20V4M4 8l4-4 4 4M16 4v16M12 16l4 4 4-4'/>"},
    {cmd::kEditCamera,
     "<rect x='2' y='7' width='14' height='11' rx='2' fill='#9dc1ea'/><path d='M16 "
     "11l6-3v9l-6-3z'/>"},
    {cmd::kEditRecording,
     "<rect x='9' y='3' width='6' height='11' rx='3' fill='#e0453a'/><path d='M6 11a6 6 0 0 0 12 "
     "0M12 17v4M8 21h8'/>"},
    {cmd::kEditButton,
     "<rect x='3' y='7' width='18' height='10' rx='4' fill='#b8d0f0'/><path d='M8 12h8'/>"},
    {cmd::kEditMotionPath,
     "<path d='M4 19C6 8 14 18 18 6' stroke-dasharray='2 2'/><path d='M15 5l3 1 1-3'/><circle "
     "cx='4' cy='19' r='1.8' fill='#e0453a'/>"},
    {cmd::kGoCover, "<path d='M6 3h12v18H6z' fill='#7aa7e0'/><path d='M8 3v18' stroke='#fff'/>"},
    {cmd::kMakeContents, "<path d='M5 5h2M10 5h9M5 10h2M10 10h9M5 15h2M10 15h9M5 20h2M10 20h9'/>"},
    {cmd::kGoBackCover,
     "<path d='M6 3h12v18H6z' fill='#a9bedb'/><path d='M16 3v18' stroke='#fff'/>"},
    {cmd::kAddPage, "<path d='M12 5v14M5 12h14' stroke-width='2.4'/>"},
    {cmd::kRemovePage, "<path d='M5 12h14' stroke-width='2.4'/>"},
    {cmd::kPreviewPage,
     "<rect x='4' y='3' width='13' height='17' fill='#fff'/><circle cx='15' cy='15' r='4' "
     "fill='#b8d0f0'/><path d='M18 18l3 3'/>"},
    {cmd::kPreviewAll,
     "<rect x='2' y='5' width='9' height='13' fill='#fff'/><rect x='13' y='5' width='9' "
     "height='13' fill='#fff'/><path d='M11 5v13h2V5'/>"},
    {cmd::kPublish, "<path d='M3 11l18-8-6 18-3-7z' fill='#b8d0f0'/><path d='M12 14l9-11'/>"},
    {cmd::kWebSite,
     "<circle cx='12' cy='12' r='9' fill='#b8d0f0'/><path d='M3 12h18M12 3c4 5 4 13 0 18M12 3c-4 "
     "5-4 13 0 18'/>"},
    {cmd::kHelp,
     "<circle cx='12' cy='12' r='9' fill='#b8d0f0'/><path d='M9.5 9.5a2.5 2.5 0 1 1 3.5 "
     "2.3c-.8.4-1 1-1 1.7M12 17v.5' stroke-width='2'/>"},
};

}  // namespace

std::string CommandPictureSvg(int commandId) {
  // The first entry with the id wins, so a second entry for the same command would not be reached.
  for (const Drawing& drawing : kDrawings) {
    if (drawing.id == commandId) return Svg(drawing.body);
  }
  return {};
}

// Has its own root element because it uses a 48 x 48 grid and no inherited stroke. The text lines
// in the last path therefore set their own stroke; being straight, they enclose no area that the
// default fill could show.
std::string ApplicationIconSvg() {
  return "<svg xmlns='http://www.w3.org/2000/svg' width='48' height='48' viewBox='0 0 48 48'>"
         "<rect x='3' y='3' width='42' height='42' rx='8' fill='#1e5aa8'/>"
         "<path d='M14 10h16l6 6v22H14z' fill='#fff'/><path d='M30 10v6h6' fill='#c8d8f0'/>"
         "<path d='M18 20h14M18 25h14M18 30h9' stroke='#1e5aa8' stroke-width='2'/></svg>";
}

}  // namespace kovi::ui
