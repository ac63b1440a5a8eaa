// libjxl's parallel runner on the engine's thread pool (ParallelFor): the decoder and the encoder
// start no threads of their own and use only the pool's free threads.
#pragma once

#include <jxl/parallel_runner.h>

JxlParallelRetCode JxlRunOnPool(void* runnerOpaque, void* jxlOpaque, JxlParallelRunInit init,
                                JxlParallelRunFunction run, uint32_t start, uint32_t end);
