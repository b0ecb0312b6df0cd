// Placeholder: the page selector lands with the maker-core work.
#pragma once

namespace kovi {

class CPageSelector {};

}  // namespace kovi
