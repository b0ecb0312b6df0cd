#include "Kovidesk/publish/WebCoverFirst.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "Kovidesk/publish/WebOffline.h"
#include "Kovidesk/xml/XmlDocument.h"
#include "moviehost/HtmlText.h"
#include "protocol/MakerProtocol.h"

namespace kovi {

namespace {

// The file a location names in the site, as the player makes it: "\" as "/", a released video's
// "http://" and leading slashes dropped.
std::string SitePath(std::string location) {
  std::replace(location.begin(), location.end(), '\\', '/');
  if (location.starts_with("http://")) location.erase(0, 7);
  location.erase(0, location.find_first_not_of('/'));
  return location;
}

double Number(const std::string& text, double fallback) {
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  return end != text.c_str() && value > 0 ? value : fallback;
}

// How wide the player shows a page, as CSS: the page fits the window's stage (the window less the
// bar, 39 pixels, and a 16-pixel margin all round), two pages across but where it shows one at a
// time (portrait screens and narrow windows, where the bar takes two rows).
std::string ShownWidth(double fraction, double aspect) {
  char text[400];
  std::snprintf(text, sizeof text,
                "(orientation: portrait) calc(%.4f * min(100vw - 32px, (100vh - 113px) * %.4f)), "
                "(max-width: 720px) calc(%.4f * min(100vw - 32px, (100vh - 113px) * %.4f)), "
                "calc(%.4f * min(50vw - 16px, (100vh - 71px) * %.4f))",
                fraction, aspect, fraction, aspect, fraction, aspect);
  return text;
}

}  // namespace

std::vector<CoverPictureBox> CoverPictures(std::string_view description) {
  std::vector<CoverPictureBox> boxes;
  CXmlDocument doc;
  if (!doc.Parse(description)) return boxes;
  doc.ResetPosition();
  if (!doc.FindNext()) return boxes;
  const double pageWidth = Number(doc.GetAttribute(desc::attribute::kPageWidth), 400);
  const bool rtl = doc.GetAttribute(desc::attribute::kDirection) == "rtl";
  if (!doc.EnterElement() || !doc.FindNext(desc::element::kCoverPage)) return boxes;
  // The cover lies on the half away from the spine; the other background stands in.
  std::string near = doc.GetAttribute(desc::attribute::kRightBackground);
  std::string far = doc.GetAttribute(desc::attribute::kLeftBackground);
  if (rtl) std::swap(near, far);
  const std::string background = near.empty() ? far : near;
  if (!background.empty()) boxes.push_back({SitePath(background), background, pageWidth, true});
  if (!doc.EnterElement()) return boxes;
  while (doc.FindNext(desc::element::kElement)) {
    if (doc.GetAttribute(desc::attribute::kElementType) != desc::elementtype::kPicture) continue;
    if (!doc.EnterElement()) continue;
    if (doc.FindNext(desc::element::kCommonAttribute)) {
      const std::string name = doc.GetAttribute(desc::attribute::kName);
      const double width = Number(doc.GetAttribute(desc::attribute::kWidth), 0);
      if (!SitePath(name).empty() && width > 0)
        boxes.push_back({SitePath(name), name, width, false});
    }
    doc.LeaveElement();
  }
  doc.LeaveElement();
  return boxes;
}

std::string CoverFirstHtml(std::string_view description, const std::vector<PictureCopies>& copies) {
  CXmlDocument doc;
  double aspect = 400.0 / 560.0, pageWidth = 400;
  bool rtl = false;
  if (doc.Parse(description) && (doc.ResetPosition(), doc.FindNext())) {
    pageWidth = Number(doc.GetAttribute(desc::attribute::kPageWidth), 400);
    aspect = pageWidth / Number(doc.GetAttribute(desc::attribute::kPageHeight), 560);
    rtl = doc.GetAttribute(desc::attribute::kDirection) == "rtl";
  }
  std::string html;
  const std::vector<CoverPictureBox> boxes = CoverPictures(description);
  for (const CoverPictureBox& box : boxes) {
    // The background is drawn at once (player.css places it where the player's cover will lie).
    const char* still = box.background ? " class=\"k-first-page\"" : "";
    html += "<img alt=\"\"" + std::string(still) + " fetchpriority=\"high\" data-k-first=\"" +
            HtmlEscape(box.location) + "\" src=\"" + HtmlEscape(SiteAddress(box.picture)) + "\"";
    const auto found = std::find_if(copies.begin(), copies.end(), [&](const PictureCopies& c) {
      return c.picture == box.picture;
    });
    if (found != copies.end() && found->widths.size() > 1) {
      std::string set;
      for (const PictureWidth& copy : found->widths)
        set += (set.empty() ? "" : ", ") + SiteAddress(copy.file) + " " +
               std::to_string(copy.width) + "w";
      html += " srcset=\"" + HtmlEscape(set) + "\" sizes=\"" +
              ShownWidth(std::min(1.0, box.width / pageWidth), aspect) + "\"";
    }
    html += ">";
  }
  if (html.empty()) return html;
  char shape[80];
  std::snprintf(shape, sizeof shape, " style=\"--k-aspect: %.4f\"", aspect);
  return std::string("<div class=\"k-first") + (rtl ? " k-rtl" : "") + "\" hidden" + shape + ">" +
         html + "</div>";
}

}  // namespace kovi
