#pragma once
// Progress of long work (preparing pages, writing files): called now and
// then with what is done and what there is in all; answering false cancels.

#include <functional>

namespace reports {

using Progress = std::function<bool(int done, int total)>;

}  // namespace reports
