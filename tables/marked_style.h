#pragma once

// The style that marks a row that reported an error, as the batch page marks it (a light red
// fill): the workbook's styles with one more fill and one more cell format, those before them
// as they stood; or the styles as they are where an earlier run added the style.

#include <cstdint>
#include <optional>
#include <string>

namespace tables {

class MarkedStyle {
 public:
  // Of the styles part's text. Throws TableError where it is not well-formed.
  explicit MarkedStyle(std::string styles);
  // The marked cell format's index; none where the styles have no list of them to add to.
  std::optional<std::uint32_t> Index() const { return index_; }
  // The styles with the marked style added, where they lack it.
  std::string WithMark() const;

 private:
  struct Edit {
    std::uint64_t at = 0, length = 0;
    std::string text;
  };
  std::string styles_;
  std::optional<std::uint32_t> index_;
  bool edited_ = false;  // false where the styles have the mark already
  Edit edits_[4];
};

}  // namespace tables
