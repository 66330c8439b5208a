<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>AboutLine</name>
    <message>
        <source>Vorlix %1 · 许可证 %2 · 文件保存在</source>
        <translation>Vorlix %1 · License %2 · Files in</translation>
    </message>
    <message>
        <source>在文件管理器中打开保存 config.ini、timelist 和 Vorlix.log 的文件夹</source>
        <translation>Opens the folder holding config.ini, timelist and Vorlix.log in the file manager</translation>
    </message>
    <message>
        <source>打开文件夹 %1</source>
        <translation>Open the folder %1</translation>
    </message>
</context>
<context>
    <name>Vorlix2</name>
    <message>
        <source>Vorlix</source>
        <translation>Vorlix</translation>
    </message>
    <message>
        <source>设置</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>刷新</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>开机启动</source>
        <translation>Start at login</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>还剩</source>
        <translation>Remaining</translation>
    </message>
    <message>
        <source>文本和时间</source>
        <translation>Text and time</translation>
    </message>
    <message>
        <source>全屏提醒</source>
        <translation>Full-screen reminder</translation>
    </message>
    <message>
        <source>悬浮条设置</source>
        <translation>Floating bar</translation>
    </message>
    <message>
        <source>悬浮条文本：</source>
        <translation>Floating bar text: </translation>
    </message>
    <message>
        <source>悬浮条文本</source>
        <translation>Floating bar text</translation>
    </message>
    <message>
        <source>全屏提醒文本：</source>
        <translation>Reminder text: </translation>
    </message>
    <message>
        <source>全屏提醒文本</source>
        <translation>Full-screen reminder text</translation>
    </message>
    <message>
        <source>全屏提醒小文本：</source>
        <translation>Reminder small text: </translation>
    </message>
    <message>
        <source>全屏提醒小文本</source>
        <translation>Full-screen reminder small text</translation>
    </message>
    <message>
        <source>目标时间：</source>
        <translation>Target time: </translation>
    </message>
    <message>
        <source>预览</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>播报全屏提醒</source>
        <translation>Show the full-screen reminder</translation>
    </message>
    <message>
        <source>显示悬浮条</source>
        <translation>Show the floating bar</translation>
    </message>
    <message>
        <source>剩余天数≤ </source>
        <translation>With ≤ </translation>
    </message>
    <message>
        <source> 天时播放倒计时提醒音</source>
        <translation> days left, play the countdown sound</translation>
    </message>
    <message>
        <source> 天时播放心跳提醒音</source>
        <translation> days left, play the heartbeat sound</translation>
    </message>
    <message>
        <source>提醒音播放次数和方块闪烁次数：</source>
        <translation>Sound plays and block flashes: </translation>
    </message>
    <message>
        <source> 次</source>
        <translation> times</translation>
    </message>
    <message>
        <source>悬浮条高度：</source>
        <translation>Bar height: </translation>
    </message>
    <message>
        <source>悬浮条圆角半径：</source>
        <translation>Corner radius: </translation>
    </message>
    <message>
        <source> 像素</source>
        <translation> px</translation>
    </message>
    <message>
        <source>悬浮条置顶</source>
        <translation>Keep bar on top</translation>
    </message>
    <message>
        <source>悬浮条置底</source>
        <translation>Keep bar behind windows</translation>
    </message>
    <message>
        <source>悬浮条位于左上</source>
        <translation>Bar at top left</translation>
    </message>
    <message>
        <source>悬浮条位于中上</source>
        <translation>Bar at top center</translation>
    </message>
    <message>
        <source>悬浮条位于右上</source>
        <translation>Bar at top right</translation>
    </message>
    <message>
        <source>关闭设置</source>
        <translation>Close settings</translation>
    </message>
    <message>
        <source>天</source>
        <comment>Floating Bar</comment>
        <translation>d </translation>
    </message>
    <message>
        <source>时</source>
        <translation>h </translation>
    </message>
    <message>
        <source>分</source>
        <translation>m </translation>
    </message>
    <message>
        <source>秒 </source>
        <translation>s </translation>
    </message>
    <message>
        <source>错误</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>配置文件读取失败&lt;br&gt;错误代码：</source>
        <translation>Could not read the configuration file.&lt;br&gt;Error code: </translation>
    </message>
    <message>
        <source>配置文件写入失败&lt;br&gt;错误代码：</source>
        <translation>Could not write the configuration file.&lt;br&gt;Error code: </translation>
    </message>
    <message>
        <source>无法在此文件夹中保存设置，本次运行使用当前设置&lt;br&gt;错误代码：</source>
        <translation>Settings cannot be kept in this folder; this run uses the current settings.&lt;br&gt;Error code: </translation>
    </message>
    <message>
        <source>开机启动设置失败&lt;br&gt;错误代码：</source>
        <translation>Could not set up the start at login.&lt;br&gt;Error code: </translation>
    </message>
    <message>
        <source>时间列表读取失败&lt;br&gt;错误代码：</source>
        <translation>Could not read the time list.&lt;br&gt;Error code: </translation>
    </message>
    <message>
        <source>欢迎使用Vorlix!&lt;br&gt;简单设置，并开始使用吧!</source>
        <translation>Welcome to Vorlix!&lt;br&gt;Set it up in a moment and get started!</translation>
    </message>
    <message>
        <source>开始</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>暂停提醒</source>
        <translation>Pause reminders</translation>
    </message>
    <message>
        <source>30 分钟</source>
        <translation>30 minutes</translation>
    </message>
    <message>
        <source>1 小时</source>
        <translation>1 hour</translation>
    </message>
    <message>
        <source>直到明天</source>
        <translation>Until tomorrow</translation>
    </message>
    <message>
        <source>恢复提醒</source>
        <translation>Resume reminders</translation>
    </message>
    <message>
        <source>提醒暂停至 %1</source>
        <translation>Reminders paused until %1</translation>
    </message>
    <message>
        <source>提醒暂停至明天 %1</source>
        <translation>Reminders paused until tomorrow %1</translation>
    </message>
    <message>
        <source>有一个提醒已暂缓，全屏结束后显示</source>
        <translation>A reminder is held until the full screen ends</translation>
    </message>
    <message>
        <source>有一个提醒已暂缓，设置页面关闭后显示</source>
        <translation>A reminder is held until the settings page closes</translation>
    </message>
    <message>
        <source>全屏工作时暂缓提醒</source>
        <translation>Hold reminders during full-screen work</translation>
    </message>
    <message>
        <source>提醒音音量：</source>
        <translation>Sound volume: </translation>
    </message>
    <message>
        <source> %</source>
        <translation> %</translation>
    </message>
    <message>
        <source>静音</source>
        <translation>Mute</translation>
    </message>
    <message>
        <source>试听</source>
        <translation>Test sound</translation>
    </message>
    <message>
        <source>提醒时间</source>
        <translation>Reminder times</translation>
    </message>
    <message>
        <source>添加</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>修改</source>
        <translation>Change</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>下次提醒：</source>
        <translation>Next reminder: </translation>
    </message>
    <message>
        <source>今天没有更多提醒</source>
        <translation>No more reminders today</translation>
    </message>
    <message>
        <source>时间列表写入失败&lt;br&gt;错误代码：</source>
        <translation>Could not save the time list.&lt;br&gt;Error code: </translation>
    </message>
    <message>
        <source>全屏提醒已关闭</source>
        <translation>Full-screen reminder is off</translation>
    </message>
    <message>
        <source>全屏提醒显示在所有屏幕</source>
        <translation>Show the reminder on every screen</translation>
    </message>
    <message>
        <source>开启时，每个已连接的屏幕都同时显示全屏提醒；关闭时只在主屏幕显示。</source>
        <translation>When on, every connected screen shows the full-screen reminder at the same moment; when off, only the primary screen shows it.</translation>
    </message>
    <message>
        <source>悬浮条所在屏幕</source>
        <translation>Floating bar&apos;s screen</translation>
    </message>
    <message>
        <source>悬浮条显示在所选屏幕的上边缘；该屏幕未连接时显示在主屏幕上。</source>
        <translation>The floating bar lies at the top edge of the chosen screen; while that screen is not connected, on the primary screen.</translation>
    </message>
    <message>
        <source>主屏幕</source>
        <translation>Primary screen</translation>
    </message>
    <message>
        <source>%1（%2×%3）</source>
        <translation>%1 (%2×%3)</translation>
    </message>
    <message>
        <source>%1（未连接）</source>
        <translation>%1 (not connected)</translation>
    </message>
    <message>
        <source>关闭提醒</source>
        <translation>Close the reminder</translation>
    </message>
    <message>
        <source>点击页面任意处即可关闭提醒</source>
        <translation>A click anywhere on the page closes the reminder</translation>
    </message>
    <message>
        <source>悬浮条上剩余时间前面的文字</source>
        <translation>The words before the time left on the floating bar</translation>
    </message>
    <message>
        <source>全屏提醒中剩余天数上方的文字</source>
        <translation>The words above the days left on a full-screen reminder</translation>
    </message>
    <message>
        <source>全屏提醒中红色天数下方的小字，后接天数和 DAYS</source>
        <translation>The small words under the red days on a full-screen reminder, followed by the days and DAYS</translation>
    </message>
    <message>
        <source>目标时间</source>
        <translation>Target time</translation>
    </message>
    <message>
        <source>倒计时的终点，格式：年-月-日 时:分:秒</source>
        <translation>The moment the countdown ends, as year-month-day hour:minute:second</translation>
    </message>
    <message>
        <source>界面语言</source>
        <translation>Interface language</translation>
    </message>
    <message>
        <source>预览全屏提醒</source>
        <translation>Preview the full-screen reminder</translation>
    </message>
    <message>
        <source>立即显示一次全屏提醒</source>
        <translation>Shows a full-screen reminder now</translation>
    </message>
    <message>
        <source>单位：天，可为负数</source>
        <translation>In days; may be negative</translation>
    </message>
    <message>
        <source>剩余天数不超过此值时播放倒计时提醒音</source>
        <translation>Days left at or below which the countdown sound plays</translation>
    </message>
    <message>
        <source>剩余天数不超过此值时播放心跳提醒音</source>
        <translation>Days left at or below which the heartbeat sound plays</translation>
    </message>
    <message>
        <source>提醒音播放次数和方块闪烁次数</source>
        <translation>Sound plays and block flashes</translation>
    </message>
    <message>
        <source>0 到 65535 次</source>
        <translation>0 to 65535 times</translation>
    </message>
    <message>
        <source>悬浮条高度</source>
        <translation>Floating bar height</translation>
    </message>
    <message>
        <source>%1 到 %2 像素</source>
        <translation>%1 to %2 pixels</translation>
    </message>
    <message>
        <source>悬浮条圆角半径</source>
        <translation>Floating bar corner radius</translation>
    </message>
    <message>
        <source>0 到悬浮条高度的一半，单位：像素</source>
        <translation>0 to half the bar&apos;s height, in pixels</translation>
    </message>
    <message>
        <source>也可按 Esc 键</source>
        <translation>Escape closes it too</translation>
    </message>
    <message>
        <source>提醒音音量</source>
        <translation>Reminder sound volume</translation>
    </message>
    <message>
        <source>0 到 100 %</source>
        <translation>0 to 100 %</translation>
    </message>
    <message>
        <source>提醒音静音</source>
        <translation>Mute the reminder sounds</translation>
    </message>
    <message>
        <source>试听提醒音</source>
        <translation>Test sound of the reminders</translation>
    </message>
    <message>
        <source>以当前音量播放一次倒计时提醒音</source>
        <translation>Plays the countdown sound once at this volume</translation>
    </message>
    <message>
        <source>提醒时间列表</source>
        <translation>List of reminder times</translation>
    </message>
    <message>
        <source>每天在这些时间显示全屏提醒；按 Delete 删除所选时间</source>
        <translation>A full-screen reminder comes at these times every day; Delete removes the chosen time</translation>
    </message>
    <message>
        <source>要添加或修改的时间</source>
        <translation>Time to add or change</translation>
    </message>
    <message>
        <source>格式：时:分:秒；按回车添加</source>
        <translation>As hour:minute:second; Return adds it</translation>
    </message>
    <message>
        <source>添加提醒时间</source>
        <translation>Add reminder time</translation>
    </message>
    <message>
        <source>修改所选提醒时间</source>
        <translation>Change the chosen reminder time</translation>
    </message>
    <message>
        <source>删除所选提醒时间</source>
        <translation>Remove the chosen reminder time</translation>
    </message>
    <message>
        <source>打开设置页面</source>
        <translation>Opens the settings page</translation>
    </message>
    <message numerus="yes">
        <source>%n天</source>
        <comment>days left, on their own</comment>
        <translation>
            <numerusform>%n day</numerusform>
            <numerusform>%n days</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>天</source>
        <comment>after the number of days on a reminder</comment>
        <translation>
            <numerusform> day</numerusform>
            <numerusform> days</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 %n 天</source>
        <comment>another countdown under a reminder&apos;s own</comment>
        <translation>
            <numerusform>%1: %n day</numerusform>
            <numerusform>%1: %n days</numerusform>
        </translation>
    </message>
    <message>
        <source>就在今天！</source>
        <comment>after the bar&apos;s text on the target&apos;s day</comment>
        <translation>today!</translation>
    </message>
    <message>
        <source>今天</source>
        <comment>in place of the number of days on a reminder, on the day</comment>
        <translation>TODAY</translation>
    </message>
    <message>
        <source>%1 就在今天</source>
        <comment>another countdown on its target&apos;s day, under a reminder&apos;s own</comment>
        <translation>%1: today</translation>
    </message>
    <message>
        <source>所有倒计时均已结束</source>
        <translation>All countdowns have ended</translation>
    </message>
    <message>
        <source>请在设置页面中输入新的目标时间</source>
        <translation>Enter a new target date on the settings page</translation>
    </message>
    <message>
        <source>M月d日</source>
        <comment>a countdown&apos;s date in the texts that name it, as a QDate format</comment>
        <translation>MMM d</translation>
    </message>
    <message>
        <source>距 %1 还剩：</source>
        <comment>the bar&apos;s text of a countdown that has none; %1 its date</comment>
        <translation>Until %1: </translation>
    </message>
    <message>
        <source>距 %1</source>
        <comment>the reminder&apos;s text of a countdown that has none; %1 its date</comment>
        <translation>Until %1</translation>
    </message>
    <message>
        <source>距会考还剩：</source>
        <comment>the floating bar&apos;s text at the first start</comment>
        <translation>Exam in: </translation>
    </message>
    <message>
        <source>距会考</source>
        <comment>the reminder&apos;s text at the first start</comment>
        <translation>Until the exam</translation>
    </message>
    <message>
        <source>THE EXAM IN </source>
        <comment>the reminder&apos;s small text at the first start</comment>
        <translation>THE EXAM IN </translation>
    </message>
    <message>
        <source>时间列表正被其他程序写入，修改未保存</source>
        <translation>Another program is still writing the time list; the change was not saved.</translation>
    </message>
    <message>
        <source>无法确保此文件夹中只运行一份程序，本次照常运行&lt;br&gt;错误代码：</source>
        <translation>Cannot make sure that only one copy runs in this folder; this copy runs all the same.&lt;br&gt;Error code: </translation>
    </message>
    <message>
        <source>找不到你的应用程序数据文件夹，Vorlix 无处保存你的设置。</source>
        <translation>Vorlix cannot find your application data folder, so it has nowhere to keep your settings.</translation>
    </message>
    <message>
        <source>无法创建或打开你的 Vorlix 文件夹：&lt;br&gt;%1&lt;br&gt;Vorlix 无处保存你的设置。</source>
        <translation>Vorlix cannot create or open your Vorlix folder:&lt;br&gt;%1&lt;br&gt;It has nowhere to keep your settings.</translation>
    </message>
    <message>
        <source>无法打开文件夹：</source>
        <translation>Could not open the folder: </translation>
    </message>
    <message>
        <source>另一个程序全屏运行时（演示、视频、游戏），到时的提醒先等待，全屏结束后再显示；若全屏超过10分钟，这次提醒就取消。</source>
        <translation>While another program runs full screen (a presentation, a video, a game), a reminder that falls due waits and comes when the full screen ends; if that takes more than 10 minutes, the reminder is dropped.</translation>
    </message>
    <message>
        <source>倒计时文件读取失败&lt;br&gt;错误代码：</source>
        <translation>Reading the countdowns file failed&lt;br&gt;Error code: </translation>
    </message>
    <message>
        <source>倒计时文件写入失败&lt;br&gt;错误代码：</source>
        <translation>Writing the countdowns file failed&lt;br&gt;Error code: </translation>
    </message>
    <message>
        <source>倒计时文件正被其他程序写入，修改未保存</source>
        <translation>Another program is writing the countdowns file; the change was not saved</translation>
    </message>
    <message>
        <source>倒计时</source>
        <translation>Countdowns</translation>
    </message>
    <message>
        <source>倒计时列表</source>
        <translation>List of countdowns</translation>
    </message>
    <message>
        <source>第一个倒计时保存在 config.ini 中，其余的保存在文件 countdowns 中；按 Delete 删除所选的倒计时</source>
        <translation>The first countdown is kept in config.ini, the others in the file countdowns; Delete removes the chosen countdown</translation>
    </message>
    <message>
        <source>倒计时的目标时间</source>
        <translation>Target time of the countdown</translation>
    </message>
    <message>
        <source>倒计时的悬浮条文本</source>
        <translation>Floating bar text of the countdown</translation>
    </message>
    <message>
        <source>倒计时的全屏提醒文本</source>
        <translation>Reminder text of the countdown</translation>
    </message>
    <message>
        <source>倒计时的全屏提醒小文本</source>
        <translation>Reminder small text of the countdown</translation>
    </message>
    <message>
        <source>留空则显示目标日期</source>
        <translation>Empty: the date</translation>
    </message>
    <message>
        <source>添加倒计时</source>
        <translation>Add countdown</translation>
    </message>
    <message>
        <source>修改所选的倒计时</source>
        <translation>Change the chosen countdown</translation>
    </message>
    <message>
        <source>删除所选的倒计时</source>
        <translation>Remove the chosen countdown</translation>
    </message>
    <message>
        <source>天数计算：</source>
        <translation>Days counted as:</translation>
    </message>
    <message>
        <source>天数计算方式</source>
        <translation>How the days are counted</translation>
    </message>
    <message>
        <source>悬浮条、全屏提醒、托盘提示和提醒音的天数都按此计算</source>
        <translation>The floating bar, the reminders, the tray tooltip and the alert sounds all count days this way</translation>
    </message>
    <message>
        <source>剩余整 24 小时数</source>
        <translation>Whole 24-hour periods left</translation>
    </message>
    <message>
        <source>按日历到目标日</source>
        <translation>Calendar days to the target date</translation>
    </message>
    <message>
        <source>按日历，含今天</source>
        <translation>Calendar days, counting today</translation>
    </message>
    <message>
        <source>悬浮条轮流显示各个倒计时</source>
        <translation>Show each countdown in turn on the bar</translation>
    </message>
    <message>
        <source>未结束的倒计时每个显示 5 秒；关闭时只显示最近的一个</source>
        <translation>Each countdown that has not ended shows for 5 seconds; off, the bar shows the nearest one</translation>
    </message>
    <message>
        <source>悬浮条只显示天数</source>
        <translation>Days only on the bar</translation>
    </message>
    <message>
        <source>按日历计算天数时，悬浮条总是只显示天数</source>
        <translation>With calendar days the bar always shows days only</translation>
    </message>
    <message>
        <source>只显示天数，不显示时、分、秒</source>
        <translation>Days only, without hours, minutes and seconds</translation>
    </message>
    <message>
        <source>（今天）</source>
        <translation> (today)</translation>
    </message>
    <message>
        <source>（已结束）</source>
        <translation> (ended)</translation>
    </message>
    <message>
        <source>第一个倒计时保存在 config.ini 中，不能删除；可以修改它的日期和文本</source>
        <translation>The first countdown is kept in config.ini and cannot be removed; change its date and texts instead</translation>
    </message>
    <message>
        <source>输入设置密码以打开设置页面。</source>
        <translation>Enter the settings password to open the settings page.</translation>
    </message>
    <message>
        <source>输入设置密码以退出程序。</source>
        <translation>Enter the settings password to quit the program.</translation>
    </message>
    <message>
        <source>输入设置密码以暂停提醒。</source>
        <translation>Enter the settings password to pause the reminders.</translation>
    </message>
    <message>
        <source>输入设置密码以更改开机启动。</source>
        <translation>Enter the settings password to change the start at login.</translation>
    </message>
    <message>
        <source>设置密码</source>
        <translation>Settings password</translation>
    </message>
    <message>
        <source>密码(&amp;P)：</source>
        <translation>&amp;Password:</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>设置密码的记录已损坏，无法核对密码。请按使用说明重置密码。</source>
        <translation>The settings password record is damaged, so the password cannot be checked. Reset the password as the user guide explains.</translation>
    </message>
    <message numerus="yes">
        <source>密码错误（连续第 %1 次）。%n 秒后可以再试。</source>
        <translation>
            <numerusform>Wrong password (%1 in a row). You can try again in %n second.</numerusform>
            <numerusform>Wrong password (%1 in a row). You can try again in %n seconds.</numerusform>
        </translation>
    </message>
    <message>
        <source>密码错误（连续第 %1 次），请再试一次。</source>
        <translation>Wrong password (%1 in a row). Please try again.</translation>
    </message>
    <message>
        <source>设置（已由管理员关闭）</source>
        <translation>Settings (closed by your administrator)</translation>
    </message>
    <message>
        <source>退出（已由管理员禁用）</source>
        <translation>Quit (disabled by your administrator)</translation>
    </message>
    <message>
        <source>由管理员设置</source>
        <translation>Set by your administrator</translation>
    </message>
    <message>
        <source>教师锁</source>
        <translation>Teacher's lock</translation>
    </message>
    <message>
        <source>新密码：</source>
        <translation>New password:</translation>
    </message>
    <message>
        <source>新密码</source>
        <translation>New password</translation>
    </message>
    <message>
        <source>再次输入：</source>
        <translation>Repeat:</translation>
    </message>
    <message>
        <source>再次输入新密码</source>
        <translation>Repeat the new password</translation>
    </message>
    <message>
        <source>取消密码</source>
        <translation>Remove password</translation>
    </message>
    <message>
        <source>任何人都可以再打开设置页面和退出程序</source>
        <translation>Anyone can then open the settings page and quit the program again</translation>
    </message>
    <message>
        <source>设置密码后，打开设置页面、退出、暂停提醒和更改开机启动时需要输入密码。</source>
        <translation>With a password, opening the settings page, quitting, pausing the reminders and changing the start at login ask for it.</translation>
    </message>
    <message>
        <source>管理员已为本机取消密码。</source>
        <translation>Your administrator removed the password on this computer.</translation>
    </message>
    <message>
        <source>密码由管理员设置，在此无法更改。</source>
        <translation>Set by your administrator; it cannot be changed here.</translation>
    </message>
    <message>
        <source>未设置密码，任何人都可以打开设置和退出。</source>
        <translation>No password: anyone can open the settings and quit.</translation>
    </message>
    <message>
        <source>已设置密码，关闭设置页面后生效。</source>
        <translation>Password set; in force once this page is closed.</translation>
    </message>
    <message>
        <source>密码记录已损坏：请设置新密码或取消密码。</source>
        <translation>The password record is damaged: set a new one or remove it.</translation>
    </message>
    <message>
        <source>设置密码</source>
        <comment>button: set the password</comment>
        <translation>Set password</translation>
    </message>
    <message>
        <source>更改密码</source>
        <translation>Change password</translation>
    </message>
    <message>
        <source>两次输入的新密码相同时生效</source>
        <translation>Takes effect when the new password is typed the same twice</translation>
    </message>
    <message>
        <source>请输入新密码。</source>
        <translation>Please enter a new password.</translation>
    </message>
    <message numerus="yes">
        <source>密码至少需要 %n 个字符。</source>
        <translation>
            <numerusform>A password needs at least %n character.</numerusform>
            <numerusform>A password needs at least %n characters.</numerusform>
        </translation>
    </message>
    <message>
        <source>两次输入的密码不一致。</source>
        <translation>The two passwords do not match.</translation>
    </message>
    <message>
        <source>密码已更改。</source>
        <translation>Password changed.</translation>
    </message>
    <message>
        <source>密码已设置。</source>
        <translation>Password set.</translation>
    </message>
    <message>
        <source>密码已取消。</source>
        <translation>Password removed.</translation>
    </message>
</context>
<context>
    <name>Vorlix2Class</name>
    <message>
        <source>Vorlix2</source>
        <translation>Vorlix2</translation>
    </message>
</context>
</TS>
