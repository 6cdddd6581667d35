/*
 * Saves the row-band threshold and OpenCV's thread count, forces both to one thread for the
 * object's lifetime, and restores the saved values when it is destroyed.
 */
#include "bench/OneThread.h"

#include "gfx/kernels/RowBands.h"

#ifdef CAPYRA_BENCH_OPENCV
#include <opencv2/core/utility.hpp>
#endif

namespace capyra::bench {

TOneThread::TOneThread() : rowBandThreshold_(RowBandThreshold()), openCvThreads_(0) {
  SetRowBandThreshold(0);
#ifdef CAPYRA_BENCH_OPENCV
  openCvThreads_ = cv::getNumThreads();
  cv::setNumThreads(1);
#endif
}

TOneThread::~TOneThread() {
  SetRowBandThreshold(rowBandThreshold_);
#ifdef CAPYRA_BENCH_OPENCV
  cv::setNumThreads(openCvThreads_);
#endif
}

}  // namespace capyra::bench
