<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_TW" sourcelanguage="zh_CN">
<context>
    <name>AboutLine</name>
    <message>
        <source>Vorlix %1 · 许可证 %2 · 文件保存在</source>
        <translation>Vorlix %1 · 授權 %2 · 檔案儲存於</translation>
    </message>
    <message>
        <source>在文件管理器中打开保存 config.ini、timelist 和 Vorlix.log 的文件夹</source>
        <translation>在檔案管理員中開啟儲存 config.ini、timelist 和 Vorlix.log 的資料夾</translation>
    </message>
    <message>
        <source>打开文件夹 %1</source>
        <translation>開啟資料夾 %1</translation>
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
        <translation>設定</translation>
    </message>
    <message>
        <source>刷新</source>
        <translation>重新整理</translation>
    </message>
    <message>
        <source>开机启动</source>
        <translation>開機啟動</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>結束</translation>
    </message>
    <message>
        <source>还剩</source>
        <translation>還剩</translation>
    </message>
    <message>
        <source>文本和时间</source>
        <translation>文字與時間</translation>
    </message>
    <message>
        <source>全屏提醒</source>
        <translation>全螢幕提醒</translation>
    </message>
    <message>
        <source>悬浮条设置</source>
        <translation>浮動列設定</translation>
    </message>
    <message>
        <source>悬浮条文本：</source>
        <translation>浮動列文字：</translation>
    </message>
    <message>
        <source>悬浮条文本</source>
        <translation>浮動列文字</translation>
    </message>
    <message>
        <source>全屏提醒文本：</source>
        <translation>全螢幕提醒文字：</translation>
    </message>
    <message>
        <source>全屏提醒文本</source>
        <translation>全螢幕提醒文字</translation>
    </message>
    <message>
        <source>全屏提醒小文本：</source>
        <translation>全螢幕提醒小字：</translation>
    </message>
    <message>
        <source>全屏提醒小文本</source>
        <translation>全螢幕提醒小字</translation>
    </message>
    <message>
        <source>目标时间：</source>
        <translation>目標時間：</translation>
    </message>
    <message>
        <source>预览</source>
        <translation>預覽</translation>
    </message>
    <message>
        <source>播报全屏提醒</source>
        <translation>播放全螢幕提醒</translation>
    </message>
    <message>
        <source>显示悬浮条</source>
        <translation>顯示浮動列</translation>
    </message>
    <message>
        <source>剩余天数≤ </source>
        <translation>剩餘天數≤ </translation>
    </message>
    <message>
        <source> 天时播放倒计时提醒音</source>
        <translation> 天時播放倒數提示音</translation>
    </message>
    <message>
        <source> 天时播放心跳提醒音</source>
        <translation> 天時播放心跳提示音</translation>
    </message>
    <message>
        <source>提醒音播放次数和方块闪烁次数：</source>
        <translation>提示音播放次數與方塊閃爍次數：</translation>
    </message>
    <message>
        <source> 次</source>
        <translation> 次</translation>
    </message>
    <message>
        <source>悬浮条高度：</source>
        <translation>浮動列高度：</translation>
    </message>
    <message>
        <source>悬浮条圆角半径：</source>
        <translation>浮動列圓角半徑：</translation>
    </message>
    <message>
        <source> 像素</source>
        <translation> 像素</translation>
    </message>
    <message>
        <source>悬浮条置顶</source>
        <translation>浮動列置頂</translation>
    </message>
    <message>
        <source>悬浮条置底</source>
        <translation>浮動列置底</translation>
    </message>
    <message>
        <source>悬浮条位于左上</source>
        <translation>浮動列位於左上</translation>
    </message>
    <message>
        <source>悬浮条位于中上</source>
        <translation>浮動列位於中上</translation>
    </message>
    <message>
        <source>悬浮条位于右上</source>
        <translation>浮動列位於右上</translation>
    </message>
    <message>
        <source>关闭设置</source>
        <translation>關閉設定</translation>
    </message>
    <message>
        <source>天</source>
        <comment>Floating Bar</comment>
        <translation>天</translation>
    </message>
    <message>
        <source>时</source>
        <translation>小時</translation>
    </message>
    <message>
        <source>分</source>
        <translation>分</translation>
    </message>
    <message>
        <source>秒 </source>
        <translation>秒 </translation>
    </message>
    <message>
        <source>错误</source>
        <translation>錯誤</translation>
    </message>
    <message>
        <source>配置文件读取失败&lt;br&gt;错误代码：</source>
        <translation>設定檔讀取失敗&lt;br&gt;錯誤代碼：</translation>
    </message>
    <message>
        <source>配置文件写入失败&lt;br&gt;错误代码：</source>
        <translation>設定檔寫入失敗&lt;br&gt;錯誤代碼：</translation>
    </message>
    <message>
        <source>无法在此文件夹中保存设置，本次运行使用当前设置&lt;br&gt;错误代码：</source>
        <translation>無法在此資料夾中儲存設定，本次執行使用目前設定&lt;br&gt;錯誤代碼：</translation>
    </message>
    <message>
        <source>开机启动设置失败&lt;br&gt;错误代码：</source>
        <translation>開機啟動設定失敗&lt;br&gt;錯誤代碼：</translation>
    </message>
    <message>
        <source>时间列表读取失败&lt;br&gt;错误代码：</source>
        <translation>時間清單讀取失敗&lt;br&gt;錯誤代碼：</translation>
    </message>
    <message>
        <source>欢迎使用Vorlix!&lt;br&gt;简单设置，并开始使用吧!</source>
        <translation>歡迎使用 Vorlix！&lt;br&gt;簡單設定一下，就開始使用吧！</translation>
    </message>
    <message>
        <source>开始</source>
        <translation>開始</translation>
    </message>
    <message>
        <source>暂停提醒</source>
        <translation>暫停提醒</translation>
    </message>
    <message>
        <source>30 分钟</source>
        <translation>30 分鐘</translation>
    </message>
    <message>
        <source>1 小时</source>
        <translation>1 小時</translation>
    </message>
    <message>
        <source>直到明天</source>
        <translation>直到明天</translation>
    </message>
    <message>
        <source>恢复提醒</source>
        <translation>恢復提醒</translation>
    </message>
    <message>
        <source>提醒暂停至 %1</source>
        <translation>提醒暫停至 %1</translation>
    </message>
    <message>
        <source>提醒暂停至明天 %1</source>
        <translation>提醒暫停至明天 %1</translation>
    </message>
    <message>
        <source>有一个提醒已暂缓，全屏结束后显示</source>
        <translation>有一個提醒已暫緩，全螢幕結束後顯示</translation>
    </message>
    <message>
        <source>有一个提醒已暂缓，设置页面关闭后显示</source>
        <translation>有一個提醒已暫緩，設定頁面關閉後顯示</translation>
    </message>
    <message>
        <source>全屏工作时暂缓提醒</source>
        <translation>全螢幕工作時暫緩提醒</translation>
    </message>
    <message>
        <source>提醒音音量：</source>
        <translation>提示音音量：</translation>
    </message>
    <message>
        <source> %</source>
        <translation> %</translation>
    </message>
    <message>
        <source>静音</source>
        <translation>靜音</translation>
    </message>
    <message>
        <source>试听</source>
        <translation>試聽</translation>
    </message>
    <message>
        <source>提醒时间</source>
        <translation>提醒時間</translation>
    </message>
    <message>
        <source>添加</source>
        <translation>新增</translation>
    </message>
    <message>
        <source>修改</source>
        <translation>修改</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>刪除</translation>
    </message>
    <message>
        <source>下次提醒：</source>
        <translation>下次提醒：</translation>
    </message>
    <message>
        <source>今天没有更多提醒</source>
        <translation>今天沒有更多提醒</translation>
    </message>
    <message>
        <source>时间列表写入失败&lt;br&gt;错误代码：</source>
        <translation>時間清單寫入失敗&lt;br&gt;錯誤代碼：</translation>
    </message>
    <message>
        <source>全屏提醒已关闭</source>
        <translation>全螢幕提醒已關閉</translation>
    </message>
    <message>
        <source>全屏提醒显示在所有屏幕</source>
        <translation>全螢幕提醒顯示在所有螢幕</translation>
    </message>
    <message>
        <source>开启时，每个已连接的屏幕都同时显示全屏提醒；关闭时只在主屏幕显示。</source>
        <translation>開啟時，每個已連接的螢幕都同時顯示全螢幕提醒；關閉時只在主螢幕顯示。</translation>
    </message>
    <message>
        <source>悬浮条所在屏幕</source>
        <translation>浮動列所在螢幕</translation>
    </message>
    <message>
        <source>悬浮条显示在所选屏幕的上边缘；该屏幕未连接时显示在主屏幕上。</source>
        <translation>浮動列顯示在所選螢幕的上邊緣；該螢幕未連接時顯示在主螢幕上。</translation>
    </message>
    <message>
        <source>主屏幕</source>
        <translation>主螢幕</translation>
    </message>
    <message>
        <source>%1（%2×%3）</source>
        <translation>%1（%2×%3）</translation>
    </message>
    <message>
        <source>%1（未连接）</source>
        <translation>%1（未連接）</translation>
    </message>
    <message>
        <source>关闭提醒</source>
        <translation>關閉提醒</translation>
    </message>
    <message>
        <source>点击页面任意处即可关闭提醒</source>
        <translation>點擊頁面任意處即可關閉提醒</translation>
    </message>
    <message>
        <source>悬浮条上剩余时间前面的文字</source>
        <translation>浮動列上剩餘時間前面的文字</translation>
    </message>
    <message>
        <source>全屏提醒中剩余天数上方的文字</source>
        <translation>全螢幕提醒中剩餘天數上方的文字</translation>
    </message>
    <message>
        <source>全屏提醒中红色天数下方的小字，后接天数和 DAYS</source>
        <translation>全螢幕提醒中紅色天數下方的小字，後接天數和 DAYS</translation>
    </message>
    <message>
        <source>目标时间</source>
        <translation>目標時間</translation>
    </message>
    <message>
        <source>倒计时的终点，格式：年-月-日 时:分:秒</source>
        <translation>倒數計時的終點，格式：年-月-日 時:分:秒</translation>
    </message>
    <message>
        <source>界面语言</source>
        <translation>介面語言</translation>
    </message>
    <message>
        <source>预览全屏提醒</source>
        <translation>預覽全螢幕提醒</translation>
    </message>
    <message>
        <source>立即显示一次全屏提醒</source>
        <translation>立即顯示一次全螢幕提醒</translation>
    </message>
    <message>
        <source>单位：天，可为负数</source>
        <translation>單位：天，可為負數</translation>
    </message>
    <message>
        <source>剩余天数不超过此值时播放倒计时提醒音</source>
        <translation>剩餘天數不超過此值時播放倒數提示音</translation>
    </message>
    <message>
        <source>剩余天数不超过此值时播放心跳提醒音</source>
        <translation>剩餘天數不超過此值時播放心跳提示音</translation>
    </message>
    <message>
        <source>提醒音播放次数和方块闪烁次数</source>
        <translation>提示音播放次數與方塊閃爍次數</translation>
    </message>
    <message>
        <source>0 到 65535 次</source>
        <translation>0 到 65535 次</translation>
    </message>
    <message>
        <source>悬浮条高度</source>
        <translation>浮動列高度</translation>
    </message>
    <message>
        <source>%1 到 %2 像素</source>
        <translation>%1 到 %2 像素</translation>
    </message>
    <message>
        <source>悬浮条圆角半径</source>
        <translation>浮動列圓角半徑</translation>
    </message>
    <message>
        <source>0 到悬浮条高度的一半，单位：像素</source>
        <translation>0 到浮動列高度的一半，單位：像素</translation>
    </message>
    <message>
        <source>也可按 Esc 键</source>
        <translation>也可按 Esc 鍵</translation>
    </message>
    <message>
        <source>提醒音音量</source>
        <translation>提示音音量</translation>
    </message>
    <message>
        <source>0 到 100 %</source>
        <translation>0 到 100 %</translation>
    </message>
    <message>
        <source>提醒音静音</source>
        <translation>提示音靜音</translation>
    </message>
    <message>
        <source>试听提醒音</source>
        <translation>試聽提示音</translation>
    </message>
    <message>
        <source>以当前音量播放一次倒计时提醒音</source>
        <translation>以目前音量播放一次倒數提示音</translation>
    </message>
    <message>
        <source>提醒时间列表</source>
        <translation>提醒時間清單</translation>
    </message>
    <message>
        <source>每天在这些时间显示全屏提醒；按 Delete 删除所选时间</source>
        <translation>每天在這些時間顯示全螢幕提醒；按 Delete 刪除所選時間</translation>
    </message>
    <message>
        <source>要添加或修改的时间</source>
        <translation>要新增或修改的時間</translation>
    </message>
    <message>
        <source>格式：时:分:秒；按回车添加</source>
        <translation>格式：時:分:秒；按 Enter 新增</translation>
    </message>
    <message>
        <source>添加提醒时间</source>
        <translation>新增提醒時間</translation>
    </message>
    <message>
        <source>修改所选提醒时间</source>
        <translation>修改所選提醒時間</translation>
    </message>
    <message>
        <source>删除所选提醒时间</source>
        <translation>刪除所選提醒時間</translation>
    </message>
    <message>
        <source>打开设置页面</source>
        <translation>開啟設定頁面</translation>
    </message>
    <message numerus="yes">
        <source>%n天</source>
        <comment>days left, on their own</comment>
        <translation>
            <numerusform>%n天</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>天</source>
        <comment>after the number of days on a reminder</comment>
        <translation>
            <numerusform>天</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 %n 天</source>
        <comment>another countdown under a reminder&apos;s own</comment>
        <translation>
            <numerusform>%1 %n 天</numerusform>
        </translation>
    </message>
    <message>
        <source>就在今天！</source>
        <comment>after the bar&apos;s text on the target&apos;s day</comment>
        <translation>就在今天！</translation>
    </message>
    <message>
        <source>今天</source>
        <comment>in place of the number of days on a reminder, on the day</comment>
        <translation>今天</translation>
    </message>
    <message>
        <source>%1 就在今天</source>
        <comment>another countdown on its target&apos;s day, under a reminder&apos;s own</comment>
        <translation>%1 就在今天</translation>
    </message>
    <message>
        <source>所有倒计时均已结束</source>
        <translation>所有倒數計時均已結束</translation>
    </message>
    <message>
        <source>请在设置页面中输入新的目标时间</source>
        <translation>請在設定頁面中輸入新的目標時間</translation>
    </message>
    <message>
        <source>M月d日</source>
        <comment>a countdown&apos;s date in the texts that name it, as a QDate format</comment>
        <translation>M月d日</translation>
    </message>
    <message>
        <source>距 %1 还剩：</source>
        <comment>the bar&apos;s text of a countdown that has none; %1 its date</comment>
        <translation>距 %1 還剩：</translation>
    </message>
    <message>
        <source>距 %1</source>
        <comment>the reminder&apos;s text of a countdown that has none; %1 its date</comment>
        <translation>距 %1</translation>
    </message>
    <message>
        <source>距会考还剩：</source>
        <comment>the floating bar&apos;s text at the first start</comment>
        <translation>距會考還剩：</translation>
    </message>
    <message>
        <source>距会考</source>
        <comment>the reminder&apos;s text at the first start</comment>
        <translation>距會考</translation>
    </message>
    <message>
        <source>THE EXAM IN </source>
        <comment>the reminder&apos;s small text at the first start</comment>
        <translation>THE EXAM IN </translation>
    </message>
    <message>
        <source>时间列表正被其他程序写入，修改未保存</source>
        <translation>時間清單正被其他程式寫入，修改未儲存</translation>
    </message>
    <message>
        <source>无法确保此文件夹中只运行一份程序，本次照常运行&lt;br&gt;错误代码：</source>
        <translation>無法確保此資料夾中只執行一份程式，本次照常執行&lt;br&gt;錯誤代碼：</translation>
    </message>
    <message>
        <source>找不到你的应用程序数据文件夹，Vorlix 无处保存你的设置。</source>
        <translation>找不到你的應用程式資料夾，Vorlix 無處儲存你的設定。</translation>
    </message>
    <message>
        <source>无法创建或打开你的 Vorlix 文件夹：&lt;br&gt;%1&lt;br&gt;Vorlix 无处保存你的设置。</source>
        <translation>無法建立或開啟你的 Vorlix 資料夾：&lt;br&gt;%1&lt;br&gt;Vorlix 無處儲存你的設定。</translation>
    </message>
    <message>
        <source>无法打开文件夹：</source>
        <translation>無法開啟資料夾：</translation>
    </message>
    <message>
        <source>另一个程序全屏运行时（演示、视频、游戏），到时的提醒先等待，全屏结束后再显示；若全屏超过10分钟，这次提醒就取消。</source>
        <translation>另一個程式全螢幕執行時（簡報、影片、遊戲），到時的提醒先等待，全螢幕結束後再顯示；若全螢幕超過10分鐘，這次提醒就取消。</translation>
    </message>
    <message>
        <source>倒计时文件读取失败&lt;br&gt;错误代码：</source>
        <translation>倒數計時檔案讀取失敗&lt;br&gt;錯誤代碼：</translation>
    </message>
    <message>
        <source>倒计时文件写入失败&lt;br&gt;错误代码：</source>
        <translation>倒數計時檔案寫入失敗&lt;br&gt;錯誤代碼：</translation>
    </message>
    <message>
        <source>倒计时文件正被其他程序写入，修改未保存</source>
        <translation>倒數計時檔案正被其他程式寫入，修改未儲存</translation>
    </message>
    <message>
        <source>倒计时</source>
        <translation>倒數計時</translation>
    </message>
    <message>
        <source>倒计时列表</source>
        <translation>倒數計時清單</translation>
    </message>
    <message>
        <source>第一个倒计时保存在 config.ini 中，其余的保存在文件 countdowns 中；按 Delete 删除所选的倒计时</source>
        <translation>第一個倒數計時儲存在 config.ini 中，其餘的儲存在檔案 countdowns 中；按 Delete 刪除所選的倒數計時</translation>
    </message>
    <message>
        <source>倒计时的目标时间</source>
        <translation>倒數計時的目標時間</translation>
    </message>
    <message>
        <source>倒计时的悬浮条文本</source>
        <translation>倒數計時的懸浮條文字</translation>
    </message>
    <message>
        <source>倒计时的全屏提醒文本</source>
        <translation>倒數計時的全螢幕提醒文字</translation>
    </message>
    <message>
        <source>倒计时的全屏提醒小文本</source>
        <translation>倒數計時的全螢幕提醒小文字</translation>
    </message>
    <message>
        <source>留空则显示目标日期</source>
        <translation>留空則顯示目標日期</translation>
    </message>
    <message>
        <source>添加倒计时</source>
        <translation>新增倒數計時</translation>
    </message>
    <message>
        <source>修改所选的倒计时</source>
        <translation>修改所選的倒數計時</translation>
    </message>
    <message>
        <source>删除所选的倒计时</source>
        <translation>刪除所選的倒數計時</translation>
    </message>
    <message>
        <source>天数计算：</source>
        <translation>天數計算：</translation>
    </message>
    <message>
        <source>天数计算方式</source>
        <translation>天數計算方式</translation>
    </message>
    <message>
        <source>悬浮条、全屏提醒、托盘提示和提醒音的天数都按此计算</source>
        <translation>懸浮條、全螢幕提醒、系統匣提示和提醒音的天數都按此計算</translation>
    </message>
    <message>
        <source>剩余整 24 小时数</source>
        <translation>剩餘整 24 小時數</translation>
    </message>
    <message>
        <source>按日历到目标日</source>
        <translation>按日曆到目標日</translation>
    </message>
    <message>
        <source>按日历，含今天</source>
        <translation>按日曆，含今天</translation>
    </message>
    <message>
        <source>悬浮条轮流显示各个倒计时</source>
        <translation>懸浮條輪流顯示各個倒數計時</translation>
    </message>
    <message>
        <source>未结束的倒计时每个显示 5 秒；关闭时只显示最近的一个</source>
        <translation>未結束的倒數計時每個顯示 5 秒；關閉時只顯示最近的一個</translation>
    </message>
    <message>
        <source>悬浮条只显示天数</source>
        <translation>懸浮條只顯示天數</translation>
    </message>
    <message>
        <source>按日历计算天数时，悬浮条总是只显示天数</source>
        <translation>按日曆計算天數時，懸浮條總是只顯示天數</translation>
    </message>
    <message>
        <source>只显示天数，不显示时、分、秒</source>
        <translation>只顯示天數，不顯示時、分、秒</translation>
    </message>
    <message>
        <source>（今天）</source>
        <translation>（今天）</translation>
    </message>
    <message>
        <source>（已结束）</source>
        <translation>（已結束）</translation>
    </message>
    <message>
        <source>第一个倒计时保存在 config.ini 中，不能删除；可以修改它的日期和文本</source>
        <translation>第一個倒數計時儲存在 config.ini 中，不能刪除；可以修改它的日期和文字</translation>
    </message>
    <message>
        <source>输入设置密码以打开设置页面。</source>
        <translation>輸入設定密碼以開啟設定頁面。</translation>
    </message>
    <message>
        <source>输入设置密码以退出程序。</source>
        <translation>輸入設定密碼以結束程式。</translation>
    </message>
    <message>
        <source>输入设置密码以暂停提醒。</source>
        <translation>輸入設定密碼以暫停提醒。</translation>
    </message>
    <message>
        <source>输入设置密码以更改开机启动。</source>
        <translation>輸入設定密碼以變更開機啟動。</translation>
    </message>
    <message>
        <source>设置密码</source>
        <translation>設定密碼</translation>
    </message>
    <message>
        <source>密码(&amp;P)：</source>
        <translation>密碼(&amp;P)：</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>確定</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>關閉</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>设置密码的记录已损坏，无法核对密码。请按使用说明重置密码。</source>
        <translation>設定密碼的記錄已損壞，無法核對密碼。請依使用說明重設密碼。</translation>
    </message>
    <message numerus="yes">
        <source>密码错误（连续第 %1 次）。%n 秒后可以再试。</source>
        <translation>
            <numerusform>密碼錯誤（連續第 %1 次）。%n 秒後可以再試。</numerusform>
        </translation>
    </message>
    <message>
        <source>密码错误（连续第 %1 次），请再试一次。</source>
        <translation>密碼錯誤（連續第 %1 次），請再試一次。</translation>
    </message>
    <message>
        <source>设置（已由管理员关闭）</source>
        <translation>設定（已由管理員關閉）</translation>
    </message>
    <message>
        <source>退出（已由管理员禁用）</source>
        <translation>結束（已由管理員停用）</translation>
    </message>
    <message>
        <source>由管理员设置</source>
        <translation>由管理員設定</translation>
    </message>
    <message>
        <source>教师锁</source>
        <translation>教師鎖</translation>
    </message>
    <message>
        <source>新密码：</source>
        <translation>新密碼：</translation>
    </message>
    <message>
        <source>新密码</source>
        <translation>新密碼</translation>
    </message>
    <message>
        <source>再次输入：</source>
        <translation>再次輸入：</translation>
    </message>
    <message>
        <source>再次输入新密码</source>
        <translation>再次輸入新密碼</translation>
    </message>
    <message>
        <source>取消密码</source>
        <translation>取消密碼</translation>
    </message>
    <message>
        <source>任何人都可以再打开设置页面和退出程序</source>
        <translation>任何人都可以再開啟設定頁面和結束程式</translation>
    </message>
    <message>
        <source>设置密码后，打开设置页面、退出、暂停提醒和更改开机启动时需要输入密码。</source>
        <translation>設定密碼後，開啟設定頁面、結束、暫停提醒和變更開機啟動時需要輸入密碼。</translation>
    </message>
    <message>
        <source>管理员已为本机取消密码。</source>
        <translation>管理員已為本機取消密碼。</translation>
    </message>
    <message>
        <source>密码由管理员设置，在此无法更改。</source>
        <translation>密碼由管理員設定，在此無法變更。</translation>
    </message>
    <message>
        <source>未设置密码，任何人都可以打开设置和退出。</source>
        <translation>未設定密碼，任何人都可以開啟設定和結束。</translation>
    </message>
    <message>
        <source>已设置密码，关闭设置页面后生效。</source>
        <translation>已設定密碼，關閉設定頁面後生效。</translation>
    </message>
    <message>
        <source>密码记录已损坏：请设置新密码或取消密码。</source>
        <translation>密碼記錄已損壞：請設定新密碼或取消密碼。</translation>
    </message>
    <message>
        <source>设置密码</source>
        <comment>button: set the password</comment>
        <translation>設定密碼</translation>
    </message>
    <message>
        <source>更改密码</source>
        <translation>變更密碼</translation>
    </message>
    <message>
        <source>两次输入的新密码相同时生效</source>
        <translation>兩次輸入的新密碼相同時生效</translation>
    </message>
    <message>
        <source>请输入新密码。</source>
        <translation>請輸入新密碼。</translation>
    </message>
    <message numerus="yes">
        <source>密码至少需要 %n 个字符。</source>
        <translation>
            <numerusform>密碼至少需要 %n 個字元。</numerusform>
        </translation>
    </message>
    <message>
        <source>两次输入的密码不一致。</source>
        <translation>兩次輸入的密碼不一致。</translation>
    </message>
    <message>
        <source>密码已更改。</source>
        <translation>密碼已變更。</translation>
    </message>
    <message>
        <source>密码已设置。</source>
        <translation>密碼已設定。</translation>
    </message>
    <message>
        <source>密码已取消。</source>
        <translation>密碼已取消。</translation>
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
