// SPDX-License-Identifier: GPL-3.0-or-later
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

// The settings page is built the first time it is wanted (a tray's "设置",
// the welcome page's "开始"), not at start. Tests that reach into its
// controls right after constructing the main object have it built at the
// end of the constructor instead.
inline bool build_settings_page_at_start = false;
