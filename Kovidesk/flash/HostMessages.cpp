/*
 * Builds the command texts by joining strings, with no XML document involved. Param writes one
 * escaped parameter and Command wraps finished parameters; the public functions combine them.
 * TemplateResultMessage writes its own wrapper because its data sits in a "value" element instead
 * of "params".
 */
#include "Kovidesk/flash/HostMessages.h"

#include "Kovidesk/xml/XmlEscape.h"

namespace kovi {

std::string EscapeAttributeValue(std::string_view value) {
  return EscapeXml(value, XmlEscaping::Attribute);
}

namespace {
// Only value is escaped. name goes in as it is, which works because the callers pass protocol
// constants.
std::string Param(std::string_view name, std::string_view value) {
  std::string out = "<param name=\"";
  out += name;
  out += "\" value=\"";
  out += EscapeAttributeValue(value);
  out += "\" />";
  return out;
}

// params is finished markup, and escaping it here would turn its tags into text. name is not
// escaped either, so it must be free of XML special characters.
std::string Command(std::string_view name, const std::string& params) {
  std::string out = "<command><name>";
  out += name;
  out += "</name><params>";
  out += params;
  out += "</params></command>";
  return out;
}
}  // namespace

std::string OneParameterMessage(std::string_view name, std::string_view value) {
  return Command(name, Param(parameter::kPicturePath, value));
}

std::string FlashClipMessage(std::string_view picture, std::string_view flash) {
  return Command(command::kOFlashPanelAddFlash,
                 Param(parameter::kPicturePath, picture) + Param(parameter::kFlashPath, flash));
}

std::string VideoMessage(std::string_view picture, std::string_view video) {
  return Command(command::kOnVideoPanelAddVideo,
                 Param(parameter::kPicturePath, picture) + Param(parameter::kVideoPath, video));
}

std::string TemplateResultMessage(std::string_view data) {
  std::string out = "<command><name>";
  out += command::kOnAddTempletData;
  out += "</name><value>";
  // data has to be well-formed by itself: an unclosed tag in it would break the whole message.
  out += data;
  out += "</value></command>";
  return out;
}

std::string TemplateLoadMessage(std::string_view picture, std::string_view flash,
                                std::string_view data) {
  std::string params =
      Param(parameter::kPicturePath, picture) + Param(parameter::kFlashPath, flash);
  // Placed inside the group after its parameters, the same position in which ParseCommandMessage
  // looks for it.
  params += "<templetData>";
  params += data;
  params += "</templetData>";
  return Command(command::kOnInitTempletData, params);
}

}  // namespace kovi
