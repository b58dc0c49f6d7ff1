<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>QAbstractFileIconProvider</name>
    <message>
        <source>Folder</source>
        <translation>文件夹</translation>
    </message>
    <message>
        <source>File Folder</source>
        <translation>文件夹</translation>
    </message>
    <message>
        <source>Drive</source>
        <translation>驱动器</translation>
    </message>
    <message>
        <source>Shortcut</source>
        <translation>快捷方式</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>未知</translation>
    </message>
</context>
<context>
    <name>chicago</name>
    <message>
        <source>internal error: %1</source>
        <translation>内部错误：%1</translation>
    </message>
    <message>
        <source>&apos;%1&apos;: no such folder</source>
        <translation>文件夹不存在：&apos;%1&apos;</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a folder</source>
        <translation>&apos;%1&apos; 不是文件夹</translation>
    </message>
    <message>
        <source>a file name is needed</source>
        <translation>需要文件名</translation>
    </message>
    <message>
        <source>the picture&apos;s name must end in .png, .svg or .pdf</source>
        <translation>图片文件名须以 .png、.svg 或 .pdf 结尾</translation>
    </message>
    <message>
        <source>the report&apos;s name must end in .pdf</source>
        <translation>计算书文件名须以 .pdf 结尾</translation>
    </message>
    <message>
        <source>No storm has been generated yet</source>
        <translation>尚未生成雨型</translation>
    </message>
    <message>
        <source>Saved: %1</source>
        <translation>已保存：%1</translation>
    </message>
    <message>
        <source>Report written: %1</source>
        <translation>已生成计算书：%1</translation>
    </message>
    <message>
        <source>Exported: %1</source>
        <translation>已导出：%1</translation>
    </message>
    <message>
        <source>The result window is missing</source>
        <translation>结果窗口不存在</translation>
    </message>
    <message>
        <source>the table&apos;s name must end in .csv</source>
        <translation>表格文件名须以 .csv 结尾</translation>
    </message>
    <message>
        <source>a number is needed</source>
        <translation>请填写数值</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a number</source>
        <translation>&apos;%1&apos; 不是有效的数值</translation>
    </message>
    <message>
        <source>a table file is needed</source>
        <translation>请指定表格文件</translation>
    </message>
    <message>
        <source>&apos;%1&apos; cannot be read</source>
        <translation>无法读取 &apos;%1&apos;</translation>
    </message>
    <message>
        <source>warning: %1 years of annual maxima; the guideline asks for at least 20</source>
        <translation>注意：年最大值仅 %1 年，规范要求至少 20 年</translation>
    </message>
    <message>
        <source>there is no fit to save</source>
        <translation>尚未拟合，没有可保存的公式</translation>
    </message>
    <message>
        <source>&apos;%1&apos; could not be written: %2</source>
        <translation>无法写入 &apos;%1&apos;：%2</translation>
    </message>
    <message>
        <source>a gage name is needed</source>
        <translation>需要雨量计名称</translation>
    </message>
    <message>
        <source>the hours after the storm must be a number from 0 up</source>
        <translation>暴雨之后的小时数须为不小于 0 的数</translation>
    </message>
    <message>
        <source>a model file is needed</source>
        <translation>需要模型文件</translation>
    </message>
    <message>
        <source>Written into the model: %1</source>
        <translation>已写入模型：%1</translation>
    </message>
    <message>
        <source>a folder</source>
        <translation>文件夹</translation>
    </message>
    <message>
        <source>a FIFO</source>
        <translation>命名管道</translation>
    </message>
    <message>
        <source>a device</source>
        <translation>设备</translation>
    </message>
    <message>
        <source>a socket</source>
        <translation>套接字</translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation>非普通文件</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is %2, not a table</source>
        <translation>&apos;%1&apos; 是%2，不是表格文件</translation>
    </message>
    <message>
        <source>&apos;%1&apos;: a table is at most %2</source>
        <translation>&apos;%1&apos;：表格文件最大为 %2</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a duration of 1 to 1440 min after the one before</source>
        <translation>&apos;%1&apos; 不是 1 至 1440 分钟之间、且大于前一项的历时</translation>
    </message>
    <message>
        <source>a fit needs at least 4 durations</source>
        <translation>拟合至少需要 4 个历时</translation>
    </message>
    <message>
        <source>a record file is needed</source>
        <translation>请指定雨量记录文件</translation>
    </message>
    <message>
        <source>there is no formula to save</source>
        <translation>尚未编制，没有可保存的公式</translation>
    </message>
</context>
</TS>
