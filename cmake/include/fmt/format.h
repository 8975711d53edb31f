// Every `#include <fmt/format.h>` of the project comes here first (this folder is ahead of the
// system's on the include path). fmt 9 compiles `fmt::detail::vformat_to<char>` into its library but
// does not declare it extern, so every unit that formats to an iterator or a context (format_to,
// the formatters, spdlog's logging) compiled fmt's whole formatting engine again: floats, integers,
// padding, several seconds per unit in the sanitizer build. Declaring the library's instance here
// keeps those units to a call.
#pragma once

#include_next <fmt/format.h>

#if FMT_VERSION >= 90000 && FMT_VERSION < 100000 && !defined(FMT_HEADER_ONLY)
extern template void fmt::detail::vformat_to<char>(fmt::detail::buffer<char>&, fmt::string_view,
                                                   fmt::basic_format_args<fmt::format_context>,
                                                   fmt::detail::locale_ref);
#endif
