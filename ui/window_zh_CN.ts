<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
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
</context>
</TS>
