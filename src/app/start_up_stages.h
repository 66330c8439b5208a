#pragma once

// Marks where each piece of the start-up ends, for the benchmark that times
// them (bench/stages.cpp). The program itself sets no hook: a mark is then a
// test of one pointer.

using StartUpStageHook = void (*)(const char *stage);
inline StartUpStageHook start_up_stage_hook = nullptr;

inline void start_up_stage_done(const char *stage)
{
    if (start_up_stage_hook)
        start_up_stage_hook(stage);
}
