#pragma once
// The ordered steps that bring a description of an earlier format version up to the current one,
// as the movies run them when they read it (protocol/description.json, kMigrationSteps).
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <string_view>

#include "protocol/MakerProtocol.h"

namespace kovi {

// A step's new value for an attribute, or nothing to leave it as it is.
std::optional<std::string> RewriteValue(desc::Rewrite rewrite, std::string_view value);

// Runs every step from the root element's version up to the current one, in place, and returns the
// version the text was written in. The version reached goes on the root only when a step changed
// something: a text every step leaves alone reads the same again, so it stays as the author had it.
// A text of a newer version is left as it is (the intake refuses it).
int MigrateDescription(pugi::xml_node root);

}  // namespace kovi
