import { useState } from "react";
import { toast } from "sonner";
import { Button } from "@/components/ui/button";
import { Card } from "@/components/ui/card";
import { Input } from "@/components/ui/input";
import { Spinner } from "@/components/ui/spinner";
import {
  initialSettingValue,
  isInvalidValue,
  parseNumberInput,
  type SettingConfig,
  type SettingValue,
} from "@/lib/settings";

export interface LoadingState {
  isLoading: boolean;
  loadingSettingId: string;
}

export interface SettingCardProps {
  config: SettingConfig;
  isLoading: boolean;
  onSave?: (value: SettingValue) => Promise<void>;
  setLoading: (state: LoadingState) => void;
}

export function SettingCard({ config, isLoading, onSave, setLoading }: SettingCardProps) {
  const [savedValue, setSavedValue] = useState<SettingValue>(() => initialSettingValue(config));
  const [value, setValue] = useState<SettingValue>(() => initialSettingValue(config));
  const [invalid, setInvalid] = useState(false);
  // A number field whose text the engine does not take for a number ("-", "5-", "1e") reports an
  // empty value and hides the text from the page, which then reads 0; the field keeps showing
  // what was typed rather than snap to 0.
  const [hidden, setHidden] = useState(false);

  const read = (field: HTMLInputElement) => {
    if (config.inputType !== "number") {
      setValue(field.value);
      return;
    }
    setHidden(field.value === "" && field.validity.badInput);
    setValue(parseNumberInput(field.value));
  };

  const save = async () => {
    if (!onSave || isLoading) return;
    if (value === savedValue) {
      toast.info("No changes made");
      return;
    }
    setSavedValue(value);
    setLoading({ isLoading: true, loadingSettingId: config.id });
    if (config.validation) {
      const bad = isInvalidValue(config, value);
      setInvalid(bad);
      if (bad) {
        setLoading({ isLoading: false, loadingSettingId: "" });
        return;
      }
    }
    await onSave(value);
  };

  return (
    <Card className="w-full gap-0 rounded-md p-0" data-setting={config.id}>
      <div className="flex flex-col gap-4 px-4 py-8">
        <h2 id={`${config.id}-name`} className="text-xl font-semibold text-foreground">
          {config.name}
        </h2>
        <p className="leading-relaxed text-muted-foreground">{config.description}</p>
        <Input
          id={config.id}
          type={config.inputType}
          placeholder={config.placeholder}
          // The field already reports "" for hidden text: writing "" leaves that text in place.
          value={hidden ? "" : value}
          readOnly={config.isReadOnly}
          disabled={config.isReadOnly}
          aria-invalid={invalid || undefined}
          aria-labelledby={`${config.id}-name`}
          aria-describedby={config.validation?.message ? `${config.id}-hint` : undefined}
          onChange={(event) => read(event.target)}
          // A number field goes from hidden text to empty, or to other hidden text, without a change
          // of its reported value, which onChange does not see.
          onInput={(event) => read(event.currentTarget)}
        />
      </div>
      <div className="flex items-center justify-between border-t p-4">
        <span id={`${config.id}-hint`} className="text-sm text-muted-foreground">
          {config.validation?.message}
        </span>
        {!config.isReadOnly && (
          <Button variant="outline" size="sm" className="w-16" disabled={isLoading} onClick={() => void save()}>
            {isLoading ? <Spinner /> : "Save"}
          </Button>
        )}
      </div>
    </Card>
  );
}
