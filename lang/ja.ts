<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja" sourcelanguage="zh_CN">
<context>
    <name>AboutLine</name>
    <message>
        <source>Vorlix %1 · 许可证 %2 · 文件保存在</source>
        <translation>Vorlix %1 · ライセンス %2 · 保存先</translation>
    </message>
    <message>
        <source>在文件管理器中打开保存 config.ini、timelist 和 Vorlix.log 的文件夹</source>
        <translation>config.ini、timelist、Vorlix.log を保存しているフォルダーをファイルマネージャーで開きます</translation>
    </message>
    <message>
        <source>打开文件夹 %1</source>
        <translation>フォルダー %1 を開く</translation>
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
        <translation>再読み込み</translation>
    </message>
    <message>
        <source>开机启动</source>
        <translation>ログイン時に起動</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>終了</translation>
    </message>
    <message>
        <source>还剩</source>
        <translation>あと</translation>
    </message>
    <message>
        <source>文本和时间</source>
        <translation>テキストと日時</translation>
    </message>
    <message>
        <source>全屏提醒</source>
        <translation>全画面リマインダー</translation>
    </message>
    <message>
        <source>悬浮条设置</source>
        <translation>フローティングバー</translation>
    </message>
    <message>
        <source>悬浮条文本：</source>
        <translation>バーのテキスト：</translation>
    </message>
    <message>
        <source>悬浮条文本</source>
        <translation>フローティングバーのテキスト</translation>
    </message>
    <message>
        <source>全屏提醒文本：</source>
        <translation>全画面のテキスト：</translation>
    </message>
    <message>
        <source>全屏提醒文本</source>
        <translation>全画面リマインダーのテキスト</translation>
    </message>
    <message>
        <source>全屏提醒小文本：</source>
        <translation>全画面の小さいテキスト：</translation>
    </message>
    <message>
        <source>全屏提醒小文本</source>
        <translation>全画面リマインダーの小さいテキスト</translation>
    </message>
    <message>
        <source>目标时间：</source>
        <translation>目標日時：</translation>
    </message>
    <message>
        <source>预览</source>
        <translation>プレビュー</translation>
    </message>
    <message>
        <source>播报全屏提醒</source>
        <translation>全画面リマインダーを表示する</translation>
    </message>
    <message>
        <source>显示悬浮条</source>
        <translation>フローティングバーを表示する</translation>
    </message>
    <message>
        <source>剩余天数≤ </source>
        <translation>残り日数が </translation>
    </message>
    <message>
        <source> 天时播放倒计时提醒音</source>
        <translation> 日以下になったらカウントダウン音を鳴らす</translation>
    </message>
    <message>
        <source> 天时播放心跳提醒音</source>
        <translation> 日以下になったら心音を鳴らす</translation>
    </message>
    <message>
        <source>提醒音播放次数和方块闪烁次数：</source>
        <translation>通知音の再生回数とブロックの点滅回数：</translation>
    </message>
    <message>
        <source> 次</source>
        <translation> 回</translation>
    </message>
    <message>
        <source>悬浮条高度：</source>
        <translation>バーの高さ：</translation>
    </message>
    <message>
        <source>悬浮条圆角半径：</source>
        <translation>バーの角の丸み（半径）：</translation>
    </message>
    <message>
        <source> 像素</source>
        <translation> ピクセル</translation>
    </message>
    <message>
        <source>悬浮条置顶</source>
        <translation>バーを最前面に表示</translation>
    </message>
    <message>
        <source>悬浮条置底</source>
        <translation>バーを最背面に表示</translation>
    </message>
    <message>
        <source>悬浮条位于左上</source>
        <translation>バーを左上に表示</translation>
    </message>
    <message>
        <source>悬浮条位于中上</source>
        <translation>バーを上部中央に表示</translation>
    </message>
    <message>
        <source>悬浮条位于右上</source>
        <translation>バーを右上に表示</translation>
    </message>
    <message>
        <source>关闭设置</source>
        <translation>設定を閉じる</translation>
    </message>
    <message>
        <source>天</source>
        <comment>Floating Bar</comment>
        <translation>日</translation>
    </message>
    <message>
        <source>时</source>
        <translation>時間</translation>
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
        <translation>エラー</translation>
    </message>
    <message>
        <source>配置文件读取失败&lt;br&gt;错误代码：</source>
        <translation>設定ファイルを読み込めませんでした&lt;br&gt;エラーコード：</translation>
    </message>
    <message>
        <source>配置文件写入失败&lt;br&gt;错误代码：</source>
        <translation>設定ファイルに書き込めませんでした&lt;br&gt;エラーコード：</translation>
    </message>
    <message>
        <source>无法在此文件夹中保存设置，本次运行使用当前设置&lt;br&gt;错误代码：</source>
        <translation>このフォルダーには設定を保存できません。今回は現在の設定で動作します&lt;br&gt;エラーコード：</translation>
    </message>
    <message>
        <source>开机启动设置失败&lt;br&gt;错误代码：</source>
        <translation>ログイン時の起動を設定できませんでした&lt;br&gt;エラーコード：</translation>
    </message>
    <message>
        <source>时间列表读取失败&lt;br&gt;错误代码：</source>
        <translation>時刻リストを読み込めませんでした&lt;br&gt;エラーコード：</translation>
    </message>
    <message>
        <source>欢迎使用Vorlix!&lt;br&gt;简单设置，并开始使用吧!</source>
        <translation>Vorlix へようこそ！&lt;br&gt;かんたんな設定をして、さっそく使ってみましょう！</translation>
    </message>
    <message>
        <source>开始</source>
        <translation>はじめる</translation>
    </message>
    <message>
        <source>暂停提醒</source>
        <translation>リマインダーを一時停止</translation>
    </message>
    <message>
        <source>30 分钟</source>
        <translation>30 分</translation>
    </message>
    <message>
        <source>1 小时</source>
        <translation>1 時間</translation>
    </message>
    <message>
        <source>直到明天</source>
        <translation>明日まで</translation>
    </message>
    <message>
        <source>恢复提醒</source>
        <translation>リマインダーを再開</translation>
    </message>
    <message>
        <source>提醒暂停至 %1</source>
        <translation>%1 までリマインダー停止中</translation>
    </message>
    <message>
        <source>提醒暂停至明天 %1</source>
        <translation>明日 %1 までリマインダー停止中</translation>
    </message>
    <message>
        <source>有一个提醒已暂缓，全屏结束后显示</source>
        <translation>全画面の終了後に表示するリマインダーがあります</translation>
    </message>
    <message>
        <source>有一个提醒已暂缓，设置页面关闭后显示</source>
        <translation>設定画面を閉じた後に表示するリマインダーがあります</translation>
    </message>
    <message>
        <source>全屏工作时暂缓提醒</source>
        <translation>全画面の作業中はリマインダーを保留</translation>
    </message>
    <message>
        <source>提醒音音量：</source>
        <translation>通知音の音量：</translation>
    </message>
    <message>
        <source> %</source>
        <translation> %</translation>
    </message>
    <message>
        <source>静音</source>
        <translation>ミュート</translation>
    </message>
    <message>
        <source>试听</source>
        <translation>試聴</translation>
    </message>
    <message>
        <source>提醒时间</source>
        <translation>通知時刻</translation>
    </message>
    <message>
        <source>添加</source>
        <translation>追加</translation>
    </message>
    <message>
        <source>修改</source>
        <translation>変更</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>削除</translation>
    </message>
    <message>
        <source>下次提醒：</source>
        <translation>次の通知：</translation>
    </message>
    <message>
        <source>今天没有更多提醒</source>
        <translation>今日の通知はもうありません</translation>
    </message>
    <message>
        <source>时间列表写入失败&lt;br&gt;错误代码：</source>
        <translation>時刻リストを保存できませんでした&lt;br&gt;エラーコード：</translation>
    </message>
    <message>
        <source>全屏提醒已关闭</source>
        <translation>全画面リマインダーはオフです</translation>
    </message>
    <message>
        <source>全屏提醒显示在所有屏幕</source>
        <translation>全画面リマインダーをすべての画面に表示</translation>
    </message>
    <message>
        <source>开启时，每个已连接的屏幕都同时显示全屏提醒；关闭时只在主屏幕显示。</source>
        <translation>オンのとき、接続しているすべての画面に全画面リマインダーを同時に表示します。オフのときはメイン画面だけに表示します。</translation>
    </message>
    <message>
        <source>悬浮条所在屏幕</source>
        <translation>バーを表示する画面</translation>
    </message>
    <message>
        <source>悬浮条显示在所选屏幕的上边缘；该屏幕未连接时显示在主屏幕上。</source>
        <translation>バーは選んだ画面の上端に表示されます。その画面が接続されていないときはメイン画面に表示されます。</translation>
    </message>
    <message>
        <source>主屏幕</source>
        <translation>メイン画面</translation>
    </message>
    <message>
        <source>%1（%2×%3）</source>
        <translation>%1（%2×%3）</translation>
    </message>
    <message>
        <source>%1（未连接）</source>
        <translation>%1（未接続）</translation>
    </message>
    <message>
        <source>关闭提醒</source>
        <translation>リマインダーを閉じる</translation>
    </message>
    <message>
        <source>点击页面任意处即可关闭提醒</source>
        <translation>ページのどこかをクリックすると閉じます</translation>
    </message>
    <message>
        <source>悬浮条上剩余时间前面的文字</source>
        <translation>フローティングバーで残り時間の前に表示する文字</translation>
    </message>
    <message>
        <source>全屏提醒中剩余天数上方的文字</source>
        <translation>全画面リマインダーで残り日数の上に表示する文字</translation>
    </message>
    <message>
        <source>全屏提醒中红色天数下方的小字，后接天数和 DAYS</source>
        <translation>全画面リマインダーで赤い日数の下に表示する小さい文字。後ろに日数と DAYS が続きます</translation>
    </message>
    <message>
        <source>目标时间</source>
        <translation>目標日時</translation>
    </message>
    <message>
        <source>倒计时的终点，格式：年-月-日 时:分:秒</source>
        <translation>カウントダウンの終わる日時。形式：年-月-日 時:分:秒</translation>
    </message>
    <message>
        <source>界面语言</source>
        <translation>表示言語</translation>
    </message>
    <message>
        <source>预览全屏提醒</source>
        <translation>全画面リマインダーをプレビュー</translation>
    </message>
    <message>
        <source>立即显示一次全屏提醒</source>
        <translation>全画面リマインダーを今すぐ一度表示します</translation>
    </message>
    <message>
        <source>单位：天，可为负数</source>
        <translation>単位：日。負の数も指定できます</translation>
    </message>
    <message>
        <source>剩余天数不超过此值时播放倒计时提醒音</source>
        <translation>残り日数がこの値以下になるとカウントダウン音を鳴らす</translation>
    </message>
    <message>
        <source>剩余天数不超过此值时播放心跳提醒音</source>
        <translation>残り日数がこの値以下になると心音を鳴らす</translation>
    </message>
    <message>
        <source>提醒音播放次数和方块闪烁次数</source>
        <translation>通知音の再生回数とブロックの点滅回数</translation>
    </message>
    <message>
        <source>0 到 65535 次</source>
        <translation>0～65535 回</translation>
    </message>
    <message>
        <source>悬浮条高度</source>
        <translation>フローティングバーの高さ</translation>
    </message>
    <message>
        <source>%1 到 %2 像素</source>
        <translation>%1～%2 ピクセル</translation>
    </message>
    <message>
        <source>悬浮条圆角半径</source>
        <translation>フローティングバーの角の丸み（半径）</translation>
    </message>
    <message>
        <source>0 到悬浮条高度的一半，单位：像素</source>
        <translation>0 からバーの高さの半分まで（ピクセル）</translation>
    </message>
    <message>
        <source>也可按 Esc 键</source>
        <translation>Esc キーでも閉じます</translation>
    </message>
    <message>
        <source>提醒音音量</source>
        <translation>通知音の音量</translation>
    </message>
    <message>
        <source>0 到 100 %</source>
        <translation>0～100 %</translation>
    </message>
    <message>
        <source>提醒音静音</source>
        <translation>通知音をミュート</translation>
    </message>
    <message>
        <source>试听提醒音</source>
        <translation>通知音を試聴</translation>
    </message>
    <message>
        <source>以当前音量播放一次倒计时提醒音</source>
        <translation>カウントダウン音をこの音量で一度鳴らします</translation>
    </message>
    <message>
        <source>提醒时间列表</source>
        <translation>通知時刻の一覧</translation>
    </message>
    <message>
        <source>每天在这些时间显示全屏提醒；按 Delete 删除所选时间</source>
        <translation>毎日この時刻に全画面リマインダーを表示します。Delete キーで選んだ時刻を削除します</translation>
    </message>
    <message>
        <source>要添加或修改的时间</source>
        <translation>追加・変更する時刻</translation>
    </message>
    <message>
        <source>格式：时:分:秒；按回车添加</source>
        <translation>形式：時:分:秒。Enter キーで追加します</translation>
    </message>
    <message>
        <source>添加提醒时间</source>
        <translation>通知時刻を追加</translation>
    </message>
    <message>
        <source>修改所选提醒时间</source>
        <translation>選んだ通知時刻を変更</translation>
    </message>
    <message>
        <source>删除所选提醒时间</source>
        <translation>選んだ通知時刻を削除</translation>
    </message>
    <message>
        <source>打开设置页面</source>
        <translation>設定ページを開きます</translation>
    </message>
    <message numerus="yes">
        <source>%n天</source>
        <comment>days left, on their own</comment>
        <translation>
            <numerusform>%n日</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>天</source>
        <comment>after the number of days on a reminder</comment>
        <translation>
            <numerusform>日</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 %n 天</source>
        <comment>another countdown under a reminder&apos;s own</comment>
        <translation>
            <numerusform>%1 あと%n日</numerusform>
        </translation>
    </message>
    <message>
        <source>就在今天！</source>
        <comment>after the bar&apos;s text on the target&apos;s day</comment>
        <translation>今日です！</translation>
    </message>
    <message>
        <source>今天</source>
        <comment>in place of the number of days on a reminder, on the day</comment>
        <translation>今日</translation>
    </message>
    <message>
        <source>%1 就在今天</source>
        <comment>another countdown on its target&apos;s day, under a reminder&apos;s own</comment>
        <translation>%1 今日です</translation>
    </message>
    <message>
        <source>所有倒计时均已结束</source>
        <translation>すべてのカウントダウンが終了しました</translation>
    </message>
    <message>
        <source>请在设置页面中输入新的目标时间</source>
        <translation>設定ページで新しい目標日時を入力してください</translation>
    </message>
    <message>
        <source>M月d日</source>
        <comment>a countdown&apos;s date in the texts that name it, as a QDate format</comment>
        <translation>M月d日</translation>
    </message>
    <message>
        <source>距 %1 还剩：</source>
        <comment>the bar&apos;s text of a countdown that has none; %1 its date</comment>
        <translation>%1まであと：</translation>
    </message>
    <message>
        <source>距 %1</source>
        <comment>the reminder&apos;s text of a countdown that has none; %1 its date</comment>
        <translation>%1まで</translation>
    </message>
    <message>
        <source>距会考还剩：</source>
        <comment>the floating bar&apos;s text at the first start</comment>
        <translation>試験まであと：</translation>
    </message>
    <message>
        <source>距会考</source>
        <comment>the reminder&apos;s text at the first start</comment>
        <translation>試験まで</translation>
    </message>
    <message>
        <source>THE EXAM IN </source>
        <comment>the reminder&apos;s small text at the first start</comment>
        <translation>THE EXAM IN </translation>
    </message>
    <message>
        <source>时间列表正被其他程序写入，修改未保存</source>
        <translation>時刻リストは別のプログラムが書き込み中のため、変更は保存されませんでした</translation>
    </message>
    <message>
        <source>无法确保此文件夹中只运行一份程序，本次照常运行&lt;br&gt;错误代码：</source>
        <translation>このフォルダーでプログラムが一つだけ動作することを保証できません。このまま起動します&lt;br&gt;エラーコード：</translation>
    </message>
    <message>
        <source>找不到你的应用程序数据文件夹，Vorlix 无处保存你的设置。</source>
        <translation>アプリケーション データ フォルダーが見つからないため、Vorlix は設定を保存できません。</translation>
    </message>
    <message>
        <source>无法创建或打开你的 Vorlix 文件夹：&lt;br&gt;%1&lt;br&gt;Vorlix 无处保存你的设置。</source>
        <translation>Vorlix フォルダーを作成または開くことができません：&lt;br&gt;%1&lt;br&gt;Vorlix は設定を保存できません。</translation>
    </message>
    <message>
        <source>无法打开文件夹：</source>
        <translation>フォルダーを開けませんでした：</translation>
    </message>
    <message>
        <source>另一个程序全屏运行时（演示、视频、游戏），到时的提醒先等待，全屏结束后再显示；若全屏超过10分钟，这次提醒就取消。</source>
        <translation>別のプログラムが全画面で動作している間（プレゼンテーション、動画、ゲーム）、時刻になったリマインダーは待機し、全画面の終了後に表示されます。10 分を超えた場合、そのリマインダーは取り消されます。</translation>
    </message>
    <message>
        <source>倒计时文件读取失败&lt;br&gt;错误代码：</source>
        <translation>カウントダウンファイルの読み込みに失敗しました&lt;br&gt;エラーコード：</translation>
    </message>
    <message>
        <source>倒计时文件写入失败&lt;br&gt;错误代码：</source>
        <translation>カウントダウンファイルの書き込みに失敗しました&lt;br&gt;エラーコード：</translation>
    </message>
    <message>
        <source>倒计时文件正被其他程序写入，修改未保存</source>
        <translation>別のプログラムがカウントダウンファイルに書き込み中のため、変更は保存されませんでした</translation>
    </message>
    <message>
        <source>倒计时</source>
        <translation>カウントダウン</translation>
    </message>
    <message>
        <source>倒计时列表</source>
        <translation>カウントダウンの一覧</translation>
    </message>
    <message>
        <source>第一个倒计时保存在 config.ini 中，其余的保存在文件 countdowns 中；按 Delete 删除所选的倒计时</source>
        <translation>最初のカウントダウンは config.ini に、ほかはファイル countdowns に保存されます。Delete キーで選択したカウントダウンを削除します</translation>
    </message>
    <message>
        <source>倒计时的目标时间</source>
        <translation>カウントダウンの目標日時</translation>
    </message>
    <message>
        <source>倒计时的悬浮条文本</source>
        <translation>カウントダウンのフローティングバーのテキスト</translation>
    </message>
    <message>
        <source>倒计时的全屏提醒文本</source>
        <translation>カウントダウンの全画面リマインダーのテキスト</translation>
    </message>
    <message>
        <source>倒计时的全屏提醒小文本</source>
        <translation>カウントダウンの全画面リマインダーの小さいテキスト</translation>
    </message>
    <message>
        <source>留空则显示目标日期</source>
        <translation>空欄にすると目標日を表示します</translation>
    </message>
    <message>
        <source>添加倒计时</source>
        <translation>カウントダウンを追加</translation>
    </message>
    <message>
        <source>修改所选的倒计时</source>
        <translation>選択したカウントダウンを変更</translation>
    </message>
    <message>
        <source>删除所选的倒计时</source>
        <translation>選択したカウントダウンを削除</translation>
    </message>
    <message>
        <source>天数计算：</source>
        <translation>日数の数え方：</translation>
    </message>
    <message>
        <source>天数计算方式</source>
        <translation>日数の数え方</translation>
    </message>
    <message>
        <source>悬浮条、全屏提醒、托盘提示和提醒音的天数都按此计算</source>
        <translation>フローティングバー、全画面リマインダー、トレイのツールチップ、通知音の日数はすべてこの方法で数えます</translation>
    </message>
    <message>
        <source>剩余整 24 小时数</source>
        <translation>残りの 24 時間単位</translation>
    </message>
    <message>
        <source>按日历到目标日</source>
        <translation>目標日までの暦日数</translation>
    </message>
    <message>
        <source>按日历，含今天</source>
        <translation>暦日数（今日を含む）</translation>
    </message>
    <message>
        <source>悬浮条轮流显示各个倒计时</source>
        <translation>バーに各カウントダウンを順番に表示</translation>
    </message>
    <message>
        <source>未结束的倒计时每个显示 5 秒；关闭时只显示最近的一个</source>
        <translation>終了していないカウントダウンをそれぞれ 5 秒ずつ表示します。オフのときは最も近いものだけを表示します</translation>
    </message>
    <message>
        <source>悬浮条只显示天数</source>
        <translation>バーには日数だけを表示</translation>
    </message>
    <message>
        <source>按日历计算天数时，悬浮条总是只显示天数</source>
        <translation>暦日数で数えるときは、バーは常に日数だけを表示します</translation>
    </message>
    <message>
        <source>只显示天数，不显示时、分、秒</source>
        <translation>日数だけを表示し、時・分・秒は表示しません</translation>
    </message>
    <message>
        <source>（今天）</source>
        <translation>（今日）</translation>
    </message>
    <message>
        <source>（已结束）</source>
        <translation>（終了）</translation>
    </message>
    <message>
        <source>第一个倒计时保存在 config.ini 中，不能删除；可以修改它的日期和文本</source>
        <translation>最初のカウントダウンは config.ini に保存されているため削除できません。日付とテキストは変更できます</translation>
    </message>
    <message>
        <source>输入设置密码以打开设置页面。</source>
        <translation>設定ページを開くには設定パスワードを入力してください。</translation>
    </message>
    <message>
        <source>输入设置密码以退出程序。</source>
        <translation>プログラムを終了するには設定パスワードを入力してください。</translation>
    </message>
    <message>
        <source>输入设置密码以暂停提醒。</source>
        <translation>リマインダーを一時停止するには設定パスワードを入力してください。</translation>
    </message>
    <message>
        <source>输入设置密码以更改开机启动。</source>
        <translation>ログイン時の起動を変更するには設定パスワードを入力してください。</translation>
    </message>
    <message>
        <source>设置密码</source>
        <translation>設定パスワード</translation>
    </message>
    <message>
        <source>密码(&amp;P)：</source>
        <translation>パスワード(&amp;P)：</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>閉じる</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>设置密码的记录已损坏，无法核对密码。请按使用说明重置密码。</source>
        <translation>設定パスワードの記録が壊れているため、パスワードを確認できません。説明書の手順でパスワードをリセットしてください。</translation>
    </message>
    <message numerus="yes">
        <source>密码错误（连续第 %1 次）。%n 秒后可以再试。</source>
        <translation>
            <numerusform>パスワードが違います（%1 回連続）。%n 秒後に再試行できます。</numerusform>
        </translation>
    </message>
    <message>
        <source>密码错误（连续第 %1 次），请再试一次。</source>
        <translation>パスワードが違います（%1 回連続）。もう一度入力してください。</translation>
    </message>
    <message>
        <source>设置（已由管理员关闭）</source>
        <translation>設定（管理者により閉鎖）</translation>
    </message>
    <message>
        <source>退出（已由管理员禁用）</source>
        <translation>終了（管理者により無効）</translation>
    </message>
    <message>
        <source>由管理员设置</source>
        <translation>管理者が設定</translation>
    </message>
    <message>
        <source>教师锁</source>
        <translation>教員ロック</translation>
    </message>
    <message>
        <source>新密码：</source>
        <translation>新しいパスワード：</translation>
    </message>
    <message>
        <source>新密码</source>
        <translation>新しいパスワード</translation>
    </message>
    <message>
        <source>再次输入：</source>
        <translation>もう一度：</translation>
    </message>
    <message>
        <source>再次输入新密码</source>
        <translation>新しいパスワードをもう一度入力</translation>
    </message>
    <message>
        <source>取消密码</source>
        <translation>パスワードを解除</translation>
    </message>
    <message>
        <source>任何人都可以再打开设置页面和退出程序</source>
        <translation>誰でも再び設定ページを開き、プログラムを終了できるようになります</translation>
    </message>
    <message>
        <source>设置密码后，打开设置页面、退出、暂停提醒和更改开机启动时需要输入密码。</source>
        <translation>パスワードを設定すると、設定ページを開く、終了する、リマインダーを一時停止する、ログイン時の起動を変更するときに入力が必要になります。</translation>
    </message>
    <message>
        <source>管理员已为本机取消密码。</source>
        <translation>管理者がこのコンピューターのパスワードを解除しています。</translation>
    </message>
    <message>
        <source>密码由管理员设置，在此无法更改。</source>
        <translation>パスワードは管理者が設定しており、ここでは変更できません。</translation>
    </message>
    <message>
        <source>未设置密码，任何人都可以打开设置和退出。</source>
        <translation>パスワードなし：誰でも設定を開き、終了できます。</translation>
    </message>
    <message>
        <source>已设置密码，关闭设置页面后生效。</source>
        <translation>パスワード設定済み。設定ページを閉じると有効になります。</translation>
    </message>
    <message>
        <source>密码记录已损坏：请设置新密码或取消密码。</source>
        <translation>パスワードの記録が壊れています：新しく設定するか解除してください。</translation>
    </message>
    <message>
        <source>设置密码</source>
        <comment>button: set the password</comment>
        <translation>パスワードを設定</translation>
    </message>
    <message>
        <source>更改密码</source>
        <translation>パスワードを変更</translation>
    </message>
    <message>
        <source>两次输入的新密码相同时生效</source>
        <translation>新しいパスワードを 2 回同じように入力すると有効になります</translation>
    </message>
    <message>
        <source>请输入新密码。</source>
        <translation>新しいパスワードを入力してください。</translation>
    </message>
    <message numerus="yes">
        <source>密码至少需要 %n 个字符。</source>
        <translation>
            <numerusform>パスワードは %n 文字以上必要です。</numerusform>
        </translation>
    </message>
    <message>
        <source>两次输入的密码不一致。</source>
        <translation>2 回入力したパスワードが一致しません。</translation>
    </message>
    <message>
        <source>密码已更改。</source>
        <translation>パスワードを変更しました。</translation>
    </message>
    <message>
        <source>密码已设置。</source>
        <translation>パスワードを設定しました。</translation>
    </message>
    <message>
        <source>密码已取消。</source>
        <translation>パスワードを解除しました。</translation>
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
