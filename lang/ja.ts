<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja" sourcelanguage="zh_CN">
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
        <source>天</source>
        <comment>Fullscreen Reminder</comment>
        <translation>日</translation>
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
        <source>提示</source>
        <translation>お知らせ</translation>
    </message>
    <message>
        <source>已设置悬浮条置顶，需要重新打开程序才可生效。</source>
        <translation>フローティングバーを最前面に表示するよう設定しました。反映するにはプログラムを再起動してください。</translation>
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
        <source>另一个程序全屏运行时（演示、视频、游戏），到时的提醒先等待，全屏结束后再显示；若全屏超过10分钟，这次提醒就取消。</source>
        <translation>別のプログラムが全画面で動作している間（プレゼンテーション、動画、ゲーム）、時刻になったリマインダーは待機し、全画面の終了後に表示されます。10 分を超えた場合、そのリマインダーは取り消されます。</translation>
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
</context>
<context>
    <name>Vorlix2Class</name>
    <message>
        <source>Vorlix2</source>
        <translation>Vorlix2</translation>
    </message>
</context>
</TS>
