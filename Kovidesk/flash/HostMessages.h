// The command messages the host sends to its movies. The names (commands, variables) come from
// the protocol table. Inserted values are escaped as XML attribute values, so a file name holding
// '&', '<' or a quote reaches the movie intact and cannot add parameters of its own.
#pragma once

#include <string>
#include <string_view>

#include "protocol/MakerProtocol.h"

namespace kovi {

// '<' '&' '>' apostrophe and double quote as entities; everything else unchanged.
std::string EscapeAttributeValue(std::string_view value);

// <command><name>{name}</name><params><param name="picturePath" value="{value}"
// /></params></command>
std::string OneParameterMessage(std::string_view name, std::string_view value);
// The answer to a Flash clip import.
std::string FlashClipMessage(std::string_view picture, std::string_view flash);
// The answer to a video import.
std::string VideoMessage(std::string_view picture, std::string_view video);
// The finished template handed back to the editing movie; data is template XML, sent as it is.
std::string TemplateResultMessage(std::string_view data);
// The template handed to the template editor movie; data is template XML, sent as it is.
std::string TemplateLoadMessage(std::string_view picture, std::string_view flash,
                                std::string_view data);

}  // namespace kovi
