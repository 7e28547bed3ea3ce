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
        <h2 className="text-xl font-semibold text-foreground">{config.name}</h2>
        <p className="leading-relaxed text-muted-foreground">{config.description}</p>
        <Input
          id={config.id}
          type={config.inputType}
          placeholder={config.placeholder}
          value={value}
          readOnly={config.isReadOnly}
          disabled={config.isReadOnly}
          aria-invalid={invalid || undefined}
          onChange={(event) =>
            setValue(config.inputType === "number" ? parseNumberInput(event.target.value) : event.target.value)
          }
        />
      </div>
      <div className="flex items-center justify-between border-t p-4">
        <span className="text-sm text-muted-foreground">{config.validation?.message}</span>
        {!config.isReadOnly && (
          <Button variant="outline" size="sm" className="w-16" disabled={isLoading} onClick={() => void save()}>
            {isLoading ? <Spinner /> : "Save"}
          </Button>
        )}
      </div>
    </Card>
  );
}
