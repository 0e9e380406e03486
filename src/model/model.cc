// The line and page models, the model globals of a run and the allocation hook.
#include "model/model.h"

PageModel* Page = nullptr;
StrModel* CutStr = nullptr;

namespace {

// Allocations still allowed before the hook refuses them; negative: no limit.
int32_t allocations_left = -1;

}  // namespace

int16_t model_alloc_refused() {
  if (allocations_left < 0) return 0;
  if (allocations_left == 0) return 1;
  --allocations_left;
  return 0;
}

void model_fail_allocations_after(int32_t after) {
  allocations_left = after < 0 ? -1 : after;
}

SegAttr empty_model_attr() {
  return SegAttr(0, 0, 0, 0, 1, 1, 1, 1, SEG_BUILT);
}

StrModel::StrModel() : Segment(0, 0, 0, 0, empty_model_attr()) {}

// The statistics go with their unique_ptrs before the segment part and its children.
StrModel::~StrModel() = default;

void StrModel::operator+(Segment* segment) {
  if (!segment) return;
  *this |= *segment;
  children.add_tail(segment);
}

namespace {

// Creates the statistic when it is missing; false when it cannot be had.
bool ensure_stat(std::unique_ptr<Statist>& stat) {
  if (!stat) stat.reset(model_new<Statist>(int16_t{0}, int16_t{100}));
  return stat != nullptr;
}

}  // namespace

void StrModel::create_stat() {
  if (!ensure_stat(stat_lx) || !ensure_stat(stat_ly) || !ensure_stat(stat_gap)) return;
  sobr_stat(*stat_lx, *stat_ly, *stat_gap);
}

PageModel::PageModel() : Segment(0, 0, 0, 0, empty_model_attr()) {}

void PageModel::operator+(StrModel* line) {
  if (!line) return;
  *this |= *line;
  children.add_tail(line);
}
