#pragma once
// The neighbourhood filters on a rectangle locked in place (24- and 32-bit
// rows): smooth and soften go through the rows in the order their results
// are defined by (left and upper neighbours already new), so the rows
// themselves are their working copy; despeckle keeps the two rows above the
// one it changes as they were, three rows in all instead of a page.
#include "imaging/engine/filter_dispatch.h"

namespace scanvelt::filters {

bool PrepareSmoothRows(const ChannelRows& rows, const FilterArguments& arguments, ChannelPlan& plan);
void ApplySmoothRows(ChannelRows& rows, const ChannelPlan& plan);
// Declines a weight that could take a result out of 0..255 or 32 bits (the
// working copy then fails the call before writing anything).
bool PrepareSoftenRows(const ChannelRows& rows, const FilterArguments& arguments, ChannelPlan& plan);
void ApplySoftenRows(ChannelRows& rows, const ChannelPlan& plan);
bool PrepareDespeckleRows(const ChannelRows& rows, const FilterArguments& arguments, ChannelPlan& plan);
void ApplyDespeckleRows(ChannelRows& rows, const ChannelPlan& plan);

}  // namespace scanvelt::filters
