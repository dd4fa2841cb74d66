#include "CoarseImage.h"

#include <algorithm>

namespace measure {
namespace {

// Rows a column's 16-bit sum holds at 255 a pixel.
constexpr std::uint32_t kRowsPerSpill = 65535 / 255;

// Each whole block's columns folded into one value: with the block's width
// known when compiled, the loop runs as vectors for the common reductions.
template <std::uint32_t Width, typename Column, typename Block, typename Fold>
void FoldBlocks(const Column* columns, Block* blocks, std::uint32_t count, Fold fold) {
  for (std::uint32_t block = 0; block < count; ++block) {
    Block value = blocks[block];
    for (std::uint32_t x = 0; x < Width; ++x) value = fold(value, columns[block * Width + x]);
    blocks[block] = value;
  }
}

// The same for any factor: the whole blocks, then the narrower last one.
template <typename Column, typename Block, typename Fold>
void FoldAllBlocks(const Column* columns, Block* blocks, std::uint32_t width, std::uint32_t factor, Fold fold) {
  const std::uint32_t whole = width / factor;
  switch (factor) {
    case 1: FoldBlocks<1>(columns, blocks, whole, fold); break;
    case 2: FoldBlocks<2>(columns, blocks, whole, fold); break;
    case 3: FoldBlocks<3>(columns, blocks, whole, fold); break;
    case 4: FoldBlocks<4>(columns, blocks, whole, fold); break;
    case 8: FoldBlocks<8>(columns, blocks, whole, fold); break;
    case 16: FoldBlocks<16>(columns, blocks, whole, fold); break;
    default:
      for (std::uint32_t block = 0; block < whole; ++block) {
        for (std::uint32_t x = 0; x < factor; ++x) blocks[block] = fold(blocks[block], columns[block * factor + x]);
      }
  }
  for (std::uint32_t x = whole * factor; x < width; ++x) blocks[whole] = fold(blocks[whole], columns[x]);
}

int Blocks(std::uint32_t pixels, int factor) {
  return static_cast<int>((pixels + static_cast<std::uint32_t>(factor) - 1) / static_cast<std::uint32_t>(factor));
}

}  // namespace

CoarseImage::CoarseImage(std::uint32_t width, std::uint32_t height, int factor, Darkest darkest)
    : width_(width),
      height_(height),
      factor_(factor),
      image_(Blocks(height, factor), Blocks(width, factor), CV_8UC1, cv::Scalar(0)),
      columnSums_(width, 0),
      blockSums_(static_cast<std::size_t>(image_.cols), 0) {
  if (darkest == Darkest::Kept) {
    darkest_ = cv::Mat(image_.rows, image_.cols, CV_8UC1, cv::Scalar(0));
    columnHighs_.assign(width, 0);
  }
}

void CoarseImage::AddRow(std::uint32_t row, const std::uint8_t* darkness) {
  // The width in a local: a store through a byte pointer could otherwise change
  // width_, and the loop would read it back every pixel instead of running as vectors.
  const std::uint32_t width = width_;
  std::uint16_t* sums = columnSums_.data();
  for (std::uint32_t x = 0; x < width; ++x) sums[x] = static_cast<std::uint16_t>(sums[x] + darkness[x]);
  if (!columnHighs_.empty()) {
    std::uint8_t* highs = columnHighs_.data();
    for (std::uint32_t x = 0; x < width; ++x) highs[x] = std::max(highs[x], darkness[x]);
  }
  if (++rowsInColumns_ == kRowsPerSpill) SpillColumns();
  if ((row + 1) % static_cast<std::uint32_t>(factor_) == 0 || row + 1 == height_) {
    FlushRow(row / static_cast<std::uint32_t>(factor_), row % static_cast<std::uint32_t>(factor_) + 1);
  }
}

void CoarseImage::SpillColumns() {
  FoldAllBlocks(columnSums_.data(), blockSums_.data(), width_, static_cast<std::uint32_t>(factor_),
                [](std::uint32_t sum, std::uint16_t column) { return sum + column; });
  std::fill(columnSums_.begin(), columnSums_.end(), std::uint16_t{0});
  rowsInColumns_ = 0;
}

void CoarseImage::FlushRow(std::uint32_t coarseRow, std::uint32_t rows) {
  SpillColumns();
  const std::uint32_t width = width_, f = static_cast<std::uint32_t>(factor_);
  const auto blocks = static_cast<std::uint32_t>(blockSums_.size());
  std::uint32_t* sums = blockSums_.data();
  auto* mean = image_.ptr<std::uint8_t>(static_cast<int>(coarseRow));
  // A multiplication in place of a division a block: the half level added
  // keeps the floor exact, far above the product's rounding.
  const double perWholeBlock = 1.0 / static_cast<double>(f * rows);
  const double perLastBlock = 1.0 / static_cast<double>((width - (blocks - 1) * f) * rows);
  for (std::uint32_t block = 0; block < blocks; ++block) {
    const double per = block + 1 == blocks ? perLastBlock : perWholeBlock;
    mean[block] = static_cast<std::uint8_t>((static_cast<double>(sums[block]) + 0.5) * per);
    sums[block] = 0;
  }
  if (columnHighs_.empty()) return;
  auto* darkest = darkest_.ptr<std::uint8_t>(static_cast<int>(coarseRow));
  std::fill(darkest, darkest + blocks, std::uint8_t{0});
  FoldAllBlocks(columnHighs_.data(), darkest, width, f,
                [](std::uint8_t high, std::uint8_t column) { return std::max(high, column); });
  std::fill(columnHighs_.begin(), columnHighs_.end(), std::uint8_t{0});
}

}  // namespace measure
