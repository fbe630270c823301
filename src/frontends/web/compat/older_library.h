// What the browser build's C++ library lacks of C++20 that the core uses. Debian's Emscripten
// ships the C++ library of LLVM 13, which has neither the range algorithms nor the conversions of
// floating-point numbers to and from text. The browser build includes this header before every
// source (see cmake/WebBuild.cmake), so the core is written once, for the standard; the native
// builds never see it, and a newer library makes it empty.
#pragma once

#include <version>

#if defined(__EMSCRIPTEN__) && defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 15000

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <string>
#include <system_error>

// NOLINTBEGIN: the standard's own names, in its namespace.
namespace std {
namespace ranges {

template <class Range, class Out>
auto copy(const Range& range, Out out) {
  return std::copy(std::begin(range), std::end(range), out);
}

template <class Range, class Value, class Projection = std::identity>
auto find(Range&& range, const Value& value, Projection projection = {}) {
  return std::find_if(std::begin(range), std::end(range), [&](const auto& element) {
    return std::invoke(projection, element) == value;
  });
}

template <class Range, class Predicate>
auto find_if(Range&& range, Predicate predicate) {
  return std::find_if(std::begin(range), std::end(range), predicate);
}

template <class A, class B, class Predicate>
bool equal(const A& a, const B& b, Predicate predicate) {
  return std::equal(std::begin(a), std::end(a), std::begin(b), std::end(b), predicate);
}

}  // namespace ranges

// The C library's conversions are correctly rounded, as the standard's are; the program never
// sets a locale, so the decimal point is a point.
inline to_chars_result to_chars(char* first, char* last, double value, chars_format format,
                                int precision) {
  const int size = static_cast<int>(last - first);
  const int written =
      format == chars_format::scientific
          ? std::snprintf(first, static_cast<size_t>(size), "%.*e", precision, value)
          : std::snprintf(first, static_cast<size_t>(size), "%.*g", precision, value);
  if (written < 0 || written >= size) return {last, errc::value_too_large};
  return {first + written, errc{}};
}

// The shortest form that reads back as the same number.
inline to_chars_result to_chars(char* first, char* last, double value) {
  const int size = static_cast<int>(last - first);
  for (int precision = 1; precision <= 17; ++precision) {
    const int written = std::snprintf(first, static_cast<size_t>(size), "%.*g", precision, value);
    if (written < 0 || written >= size) return {last, errc::value_too_large};
    if (std::strtod(first, nullptr) == value || precision == 17) return {first + written, errc{}};
  }
  return {last, errc::value_too_large};
}

// Only the plain decimal forms that from_chars reads: no white space, sign '-' only, no
// hexadecimal, infinity or NaN.
inline from_chars_result from_chars(const char* first, const char* last, double& value) {
  const char* digits = first != last && *first == '-' ? first + 1 : first;
  if (digits == last || !(std::isdigit(static_cast<unsigned char>(*digits)) || *digits == '.')) {
    return {first, errc::invalid_argument};
  }
  if (last - digits > 1 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    value = digits == first ? 0.0 : -0.0;
    return {digits + 1, errc{}};
  }
  const std::string text(first, last);
  char* end = nullptr;
  const double read = std::strtod(text.c_str(), &end);
  if (end == text.c_str()) return {first, errc::invalid_argument};
  value = read;
  return {first + (end - text.c_str()), errc{}};
}

}  // namespace std
// NOLINTEND

#endif
