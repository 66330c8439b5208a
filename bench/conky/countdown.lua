-- The bar's countdown for conky: the lead text and the days, hours, minutes
-- and seconds left until BENCH_TARGET_EPOCH (seconds since the epoch),
-- computed once per update like the program's tick.
local target = tonumber(os.getenv("BENCH_TARGET_EPOCH") or "0")

local function trunc(x)
    if x < 0 then return math.ceil(x) end
    return math.floor(x)
end

function conky_countdown()
    local r = trunc(target - os.time())
    local d = trunc(r / 86400)
    local h = trunc(math.fmod(r, 86400) / 3600)
    local m = trunc(math.fmod(r, 3600) / 60)
    local s = trunc(math.fmod(r, 60))
    return string.format(" 距会考还剩：%d天%d时%d分%d秒 ", d, h, m, s)
end
