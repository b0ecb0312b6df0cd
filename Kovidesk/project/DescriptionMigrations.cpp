/*
 * Upgrades a parsed description in place by running the protocol's table of steps over the tree.
 * Each step rewrites one attribute on the elements it names, and a step that matches the version
 * reached moves that version up by one. Whether any value really changed is carried back up, since
 * that alone decides if the root is stamped with the new version.
 */
#include "Kovidesk/project/DescriptionMigrations.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace kovi {

namespace {

std::string_view Trimmed(std::string_view text) {
  const size_t begin = text.find_first_not_of(" \t\r\n\f\v");
  if (begin == std::string_view::npos) return {};
  return text.substr(begin, text.find_last_not_of(" \t\r\n\f\v") - begin + 1);
}

// The colour dialog's 0Xrrggbb as #rrggbb.
std::optional<std::string> HexColour(std::string_view value) {
  const std::string_view t = Trimmed(value);
  // Exactly eight characters after trimming: " 0XFF8000 " becomes "#ff8000", while "#ff8000" has
  // seven and is left alone.
  if (t.size() != 8 || t[0] != '0' || (t[1] != 'x' && t[1] != 'X')) return std::nullopt;
  std::string out = "#";
  for (char c : t.substr(2)) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
    out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return out;
}

bool Named(const desc::MigrationStep& step, const char* name) {
  // The list of element names ends with a null pointer.
  for (const char* const* e = step.elements; *e; ++e)
    if (std::strcmp(*e, name) == 0) return true;
  return false;
}

// Whether the step changed anything.
bool Run(const desc::MigrationStep& step, pugi::xml_node root) {
  bool changed = false;
  // Iterative: a taken-in text may be deep.
  for (pugi::xml_node node = root; node;) {
    if (node.type() == pugi::node_element && Named(step, node.name())) {
      if (pugi::xml_attribute a = node.attribute(step.attribute)) {
        std::optional<std::string> fixed = RewriteValue(step.rewrite, a.value());
        // A rewrite that yields the same value must not count as a change, or the root would be
        // stamped for nothing.
        if (fixed && *fixed != a.value()) {
          a.set_value(fixed->c_str());
          changed = true;
        }
      }
    }
    // Children come first, then the next sibling of the nearest ancestor that has one. The climb
    // stops at root, so the walk never strays into nodes beside it.
    if (pugi::xml_node child = node.first_child()) {
      node = child;
      continue;
    }
    while (node && node != root && !node.next_sibling()) node = node.parent();
    node = node == root || !node ? pugi::xml_node() : node.next_sibling();
  }
  return changed;
}

}  // namespace

std::optional<std::string> RewriteValue(desc::Rewrite rewrite, std::string_view value) {
  switch (rewrite) {
    case desc::Rewrite::kHexColour:
      return HexColour(value);
  }
  return std::nullopt;
}

int MigrateDescription(pugi::xml_node root) {
  pugi::xml_attribute stored = root.attribute(desc::attribute::kVersion);
  const int written = std::max(0, stored.as_int(0));
  int version = written;
  bool changed = false;
  for (const desc::MigrationStep& step : desc::kMigrationSteps) {
    // Steps must stand in ascending order of from: a text at version 1 skips the step from 0, runs
    // the one from 1 and is then at 2.
    if (step.from != version || version >= desc::kFormatVersion) continue;
    // Run stands before the || so that an earlier change does not short-circuit it away.
    changed = Run(step, root) || changed;
    ++version;
  }
  if (changed) {
    if (!stored) stored = root.append_attribute(desc::attribute::kVersion);
    stored.set_value(std::to_string(version).c_str());
  }
  return written;
}

}  // namespace kovi
